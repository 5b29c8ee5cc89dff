// The X11 side of the desktop providers: a window's text properties and the activation request.

#include "platform/desktop/X11Connection_p.h"

#include <QVariantMap>

#include <array>

namespace platform::detail {

namespace {

// What scripts may want to address a program by (GTK's D-Bus names, a KDE program's .desktop file).
constexpr std::array<const char*, 7> kTextProperties = {
    "_GTK_APPLICATION_ID",      "_GTK_UNIQUE_BUS_NAME",
    "_GTK_WINDOW_OBJECT_PATH",  "_GTK_APPLICATION_OBJECT_PATH",
    "_KDE_NET_WM_DESKTOP_FILE", "WM_WINDOW_ROLE",
    "WM_CLIENT_MACHINE",
};

X11Connection* liveConnection()
{
    X11Connection* x = X11Connection::shared();
    return x && x->isAlive() ? x : nullptr;
}

} // namespace

QVariantMap x11WindowTextProperties(quint32 id)
{
    QVariantMap out;
    X11Connection* x = liveConnection();
    if (!x || id == XCB_WINDOW_NONE)
        return out;
    std::array<xcb_get_property_cookie_t, kTextProperties.size()> cookies;
    for (size_t i = 0; i < kTextProperties.size(); ++i)
        cookies[i] = xcb_get_property(x->xcb(), 0, id, x->atom(kTextProperties[i]), XCB_GET_PROPERTY_TYPE_ANY,
                                      0, 4096);
    for (size_t i = 0; i < kTextProperties.size(); ++i) {
        const X11Property p = x->propertyReply(cookies[i]);
        if (!p.present || p.format != 8)
            continue;
        QByteArray value = p.value;
        // Texts may end in (or, for lists, be split by) NUL bytes.
        while (value.endsWith('\0'))
            value.chop(1);
        out.insert(QString::fromLatin1(kTextProperties[i]),
                   p.type == x->ewmh()->UTF8_STRING ? QString::fromUtf8(value) : QString::fromLatin1(value));
    }
    return out;
}

bool x11ActivateWindow(quint32 id)
{
    X11Connection* x = liveConnection();
    if (!x || id == XCB_WINDOW_NONE || !x->windowExists(id))
        return false;
    xcb_connection_t* c = x->xcb();
    if (x->windowManagerRunning()) {
        // As a pager asks: window managers honour that even from a program that is not in front.
        xcb_ewmh_request_change_active_window(x->ewmh(), x->screenNumber(), id,
                                              XCB_EWMH_CLIENT_SOURCE_TYPE_OTHER, XCB_CURRENT_TIME,
                                              XCB_WINDOW_NONE);
        xcb_flush(c);
        return true;
    }
    // Without a window manager: raise it and give it the keyboard, which only a viewable window takes.
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, id)));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, id, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_generic_error_t* error = xcb_request_check(
        c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, id, XCB_CURRENT_TIME));
    const bool ok = error == nullptr;
    free(error);
    return ok;
}

} // namespace platform::detail
