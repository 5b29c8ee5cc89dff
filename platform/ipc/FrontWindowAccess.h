#pragma once
// Whether this session lets us see which window is in front, which recording from other
// applications needs: an X11 session whose window manager reports the active window.

namespace platform::ipc {

enum class FrontWindowAccess {
    Available,
    WaylandSession, // $XDG_SESSION_TYPE is "wayland" or $WAYLAND_DISPLAY is set
    NoDisplay,      // no X server answers
    NotReported,    // no running window manager lists _NET_ACTIVE_WINDOW in _NET_SUPPORTED
};

FrontWindowAccess frontWindowAccess();

} // namespace platform::ipc
