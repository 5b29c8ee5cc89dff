#pragma once
// Whether our windows have an entry in the desktop's taskbar: the stand-in for the application's
// icon in the Dock. Off marks every top-level window we show with _NET_WM_STATE_SKIP_TASKBAR.

#include <QtGlobal>

namespace platform::ipc {

// From now on, for the windows shown afterwards and those on screen. X11 only; elsewhere nothing.
void setWindowsShowInTaskbar(bool show);
bool windowsShowInTaskbar();

// One X11 window: its state property while it is not mapped (the window manager reads it when the
// window maps), a request to the window manager while it is. False without an X server.
bool setWindowShowsInTaskbar(quint32 window, bool show);

} // namespace platform::ipc
