#include "platform/ipc/TaskbarEntry.h"

#include "platform/desktop/X11Connection_p.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <cstring>

namespace platform::ipc {

namespace {

bool g_show = true;

bool onX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

bool takesTaskbarEntry(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && (type == Qt::Window || type == Qt::Dialog);
}

// Sees each window just before it maps, when its state property is still ours to write.
class ShowFilter : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            if (takesTaskbarEntry(w) && w->internalWinId())
                setWindowShowsInTaskbar(quint32(w->internalWinId()), g_show);
        }
        return false;
    }
};

} // namespace

void setWindowsShowInTaskbar(bool show)
{
    g_show = show;
    if (!onX11() || !qApp)
        return;
    static QPointer<ShowFilter> filter;
    if (!filter && show)
        return;
    if (!filter) {
        filter = new ShowFilter(qApp);
        qApp->installEventFilter(filter);
    }
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && takesTaskbarEntry(w) && w->internalWinId())
            setWindowShowsInTaskbar(quint32(w->internalWinId()), show);
    }
}

bool windowsShowInTaskbar()
{
    return g_show;
}

bool setWindowShowsInTaskbar(quint32 window, bool show)
{
    detail::X11Connection* x = detail::X11Connection::shared();
    if (!x || !x->isAlive() || window == 0)
        return false;
    xcb_connection_t* c = x->xcb();
    const xcb_atom_t state = x->atom("_NET_WM_STATE");
    const xcb_atom_t skip = x->atom("_NET_WM_STATE_SKIP_TASKBAR");
    const auto attributes =
        detail::xcbReply(xcb_get_window_attributes_reply, c, xcb_get_window_attributes(c, window));
    if (!attributes)
        return false;
    if (attributes->map_state != XCB_MAP_STATE_UNMAPPED) {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = state;
        event.data.data32[0] = show ? 0 /* remove */ : 1 /* add */;
        event.data.data32[1] = skip;
        event.data.data32[3] = 1; // from an application
        xcb_send_event(c, 0, x->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
    } else {
        QList<quint32> atoms = x->property(window, state, XCB_ATOM_ATOM).values32();
        atoms.removeAll(skip);
        if (!show)
            atoms.append(skip);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                            uint32_t(atoms.size()), atoms.constData());
    }
    xcb_flush(c);
    return true;
}

} // namespace platform::ipc
