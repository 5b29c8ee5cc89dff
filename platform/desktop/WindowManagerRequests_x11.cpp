#include "platform/desktop/WindowManagerRequests.h"

#include "platform/desktop/X11Connection_p.h"

namespace platform {

namespace {

bool sendRootMessage(detail::X11Connection* x, quint32 window, xcb_atom_t type, const uint32_t (&data)[5])
{
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = window;
    ev.type = type;
    for (int i = 0; i < 5; ++i)
        ev.data.data32[i] = data[i];
    xcb_send_event(x->xcb(), 0, x->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    return xcb_flush(x->xcb()) > 0;
}

} // namespace

bool requestWindowActivation(quint32 window)
{
    detail::X11Connection* x = detail::X11Connection::shared();
    if (!x || !window || !x->windowExists(window))
        return false;
    return sendRootMessage(x, window, x->ewmh()->_NET_ACTIVE_WINDOW, {2, XCB_CURRENT_TIME, 0, 0, 0});
}

bool setWindowSticky(quint32 window, bool sticky)
{
    detail::X11Connection* x = detail::X11Connection::shared();
    if (!x || !window || !x->windowExists(window))
        return false;
    return sendRootMessage(x, window, x->ewmh()->_NET_WM_STATE,
                           {sticky ? 1u : 0u, x->ewmh()->_NET_WM_STATE_STICKY, 0, 2, 0});
}

bool setWindowSkipsTaskbarAndPager(quint32 window, bool skip)
{
    detail::X11Connection* x = detail::X11Connection::shared();
    if (!x || !window || !x->windowExists(window))
        return false;
    return sendRootMessage(x, window, x->ewmh()->_NET_WM_STATE,
                           {skip ? 1u : 0u, x->ewmh()->_NET_WM_STATE_SKIP_TASKBAR,
                            x->ewmh()->_NET_WM_STATE_SKIP_PAGER, 1, 0});
}

bool compositingManagerRunning()
{
    detail::X11Connection* x = detail::X11Connection::shared();
    return x && x->compositorRunning();
}

QStringList windowManagerState(quint32 window)
{
    QStringList out;
    detail::X11Connection* x = detail::X11Connection::shared();
    if (!x || !window)
        return out;
    const detail::X11Property p = x->property(window, x->ewmh()->_NET_WM_STATE, XCB_ATOM_ATOM);
    for (quint32 atom : p.values32()) {
        auto reply = detail::xcbReply(xcb_get_atom_name_reply, x->xcb(), xcb_get_atom_name(x->xcb(), atom));
        if (reply)
            out.append(QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                           xcb_get_atom_name_name_length(reply.get())));
    }
    return out;
}

} // namespace platform
