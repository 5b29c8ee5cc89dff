#include "platform/desktop/ActiveSpaceSource.h"

#include "platform/desktop/X11Connection_p.h"

namespace platform::detail {

namespace {

std::optional<quint32> cardinal(xcb_window_t window, const QByteArray& name)
{
    X11Connection* x = X11Connection::shared();
    if (!x)
        return std::nullopt;
    const X11Property p = x->property(window, x->atom(name), XCB_ATOM_CARDINAL, 1);
    const QList<quint32> values = p.values32();
    if (!p.present || values.isEmpty())
        return std::nullopt;
    return values.first();
}

class X11ActiveSpaceSource : public ActiveSpaceSource
{
public:
    ~X11ActiveSpaceSource() override
    {
        if (m_listener && X11Connection::shared())
            X11Connection::shared()->removeListener(m_listener);
    }

    bool start() override
    {
        if (m_listener)
            return true;
        X11Connection* x = X11Connection::shared();
        if (!x)
            return false;
        const xcb_atom_t current = x->atom("_NET_CURRENT_DESKTOP");
        m_listener = x->addListener(x->root(), XCB_EVENT_MASK_PROPERTY_CHANGE, this,
                                    [this, current, root = x->root()](const xcb_generic_event_t* event) {
                                        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                                            return;
                                        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(event);
                                        if (p->window == root && p->atom == current)
                                            Q_EMIT activeSpaceDidChange();
                                    });
        return true;
    }

protected:
    std::optional<quint32> currentDesktop() override
    {
        X11Connection* x = X11Connection::shared();
        // A window manager that has gone leaves its desktop numbers on the root and the windows.
        if (!x || !x->windowManagerRunning())
            return std::nullopt;
        return cardinal(x->root(), "_NET_CURRENT_DESKTOP");
    }
    std::optional<quint32> windowDesktop(quint32 windowId) override
    {
        return cardinal(windowId, "_NET_WM_DESKTOP");
    }

private:
    int m_listener = 0;
};

} // namespace

std::unique_ptr<ActiveSpaceSource> makeX11ActiveSpaceSource()
{
    return std::make_unique<X11ActiveSpaceSource>();
}

} // namespace platform::detail
