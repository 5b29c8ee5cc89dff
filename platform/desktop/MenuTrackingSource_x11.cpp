#include "platform/desktop/MenuTrackingSource.h"

#include "platform/desktop/X11Connection_p.h"

namespace platform::detail {

namespace {

class X11MenuTrackingSource : public MenuTrackingSource
{
public:
    ~X11MenuTrackingSource() override
    {
        if (m_listener && X11Connection::shared())
            X11Connection::shared()->removeListener(m_listener);
    }

protected:
    bool startWatching() override
    {
        if (m_listener)
            return true;
        X11Connection* x = X11Connection::shared();
        if (!x)
            return false;
        m_menuTypes = {x->atom("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"), x->atom("_NET_WM_WINDOW_TYPE_POPUP_MENU"),
                       x->atom("_NET_WM_WINDOW_TYPE_MENU")};
        m_listener = x->addListener(x->root(), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY, this,
                                    [this](const xcb_generic_event_t* event) { handle(event); });
        return true;
    }

private:
    void handle(const xcb_generic_event_t* event)
    {
        X11Connection* x = X11Connection::shared();
        if (!x)
            return;
        switch (event->response_type & 0x7f) {
        case XCB_MAP_NOTIFY: {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (map->event != x->root() || !map->override_redirect || !isMenu(x, map->window))
                return;
            m_open.insert(map->window);
            break;
        }
        case XCB_UNMAP_NOTIFY:
            if (!m_open.remove(reinterpret_cast<const xcb_unmap_notify_event_t*>(event)->window))
                return;
            break;
        case XCB_DESTROY_NOTIFY:
            if (!m_open.remove(reinterpret_cast<const xcb_destroy_notify_event_t*>(event)->window))
                return;
            break;
        default:
            return;
        }
        setForeignMenuCount(int(m_open.size()));
    }

    bool isMenu(X11Connection* x, xcb_window_t window) const
    {
        const X11Property type = x->property(window, x->atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32);
        if (!type.present)
            return false;
        for (quint32 atom : type.values32())
            if (m_menuTypes.contains(atom))
                return true;
        return false;
    }

    int m_listener = 0;
    QList<quint32> m_menuTypes;
    QSet<xcb_window_t> m_open;
};

} // namespace

std::unique_ptr<MenuTrackingSource> makeX11MenuTrackingSource()
{
    return std::make_unique<X11MenuTrackingSource>();
}

} // namespace platform::detail
