#include "platform/ipc/FrontWindowAccess.h"

#include "platform/desktop/X11Connection_p.h"

namespace platform::ipc {

FrontWindowAccess frontWindowAccess()
{
    // Under Wayland an X server may still answer (Xwayland), but it only knows the X11 windows.
    if (qEnvironmentVariable("XDG_SESSION_TYPE").compare(QLatin1String("wayland"), Qt::CaseInsensitive) ==
            0 ||
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return FrontWindowAccess::WaylandSession;
    detail::X11Connection* x = detail::X11Connection::shared();
    if (!x || !x->isAlive())
        return FrontWindowAccess::NoDisplay;
    // A window manager that died leaves its root properties behind.
    if (!x->windowManagerRunning())
        return FrontWindowAccess::NotReported;
    const QList<quint32> supported =
        x->property(x->root(), x->atom("_NET_SUPPORTED"), XCB_ATOM_ATOM).values32();
    return supported.contains(x->atom("_NET_ACTIVE_WINDOW")) ? FrontWindowAccess::Available
                                                             : FrontWindowAccess::NotReported;
}

} // namespace platform::ipc
