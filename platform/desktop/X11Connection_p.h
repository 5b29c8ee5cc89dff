#pragma once
// The process-wide connection to the X server, for the desktop services inside platform/ only (it
// brings the xcb headers along, so no other layer includes it).
//
// Requests may be made from any thread (xcb serialises them); events are handed to listeners on the
// main thread. Listeners subscribe to an event mask on a window (usually the root); the connection
// selects the union of all masks on that window and calls every listener with every event, so a
// listener filters by event type and window itself.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform::detail {

Q_DECLARE_LOGGING_CATEGORY(lcDesktop)

// A property as read; `present` is false when the window has no such property (or is gone).
struct X11Property
{
    bool present = false;
    xcb_atom_t type = XCB_ATOM_NONE;
    int format = 0; // 8, 16 or 32
    QByteArray value;

    QList<quint32> values32() const;
};

// A plain QObject (no meta-object of its own): it only owns the notifier and receives connections.
class X11Connection : public QObject
{
public:
    using Handler = std::function<void(const xcb_generic_event_t* event)>;

    // The connection to $DISPLAY, opened on first use; nullptr when no X server answers (asked again
    // at most every two seconds). It stays open until the application object goes away.
    static X11Connection* shared();

    ~X11Connection() override;

    xcb_connection_t* xcb() const { return m_xcb; }
    xcb_ewmh_connection_t* ewmh() { return &m_ewmh; }
    int screenNumber() const { return m_screenNumber; }
    xcb_screen_t* screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    // False once the server has gone away; every request then fails.
    bool isAlive() const;

    // Interned once per process.
    xcb_atom_t atom(const QByteArray& name);

    bool hasComposite() const { return m_hasComposite; }
    bool hasResource() const { return m_hasResource; }

    // A window manager that announces itself (_NET_SUPPORTING_WM_CHECK on the root naming a window
    // that names itself), and a compositing manager (owner of _NET_WM_CM_S<screen>).
    bool windowManagerRunning();
    bool compositorRunning();

    // Calls `handler` on the main thread for every event while `context` lives, and selects
    // `eventMask` on `window`. Answers an id for removeListener. Main thread only.
    int addListener(xcb_window_t window, uint32_t eventMask, QObject* context, Handler handler);
    void removeListener(int id);
    int listenerCount() const { return int(m_listeners.size()); }

    // Reads what has arrived and hands it to the listeners. Runs by itself when the socket becomes
    // readable and before the event loop sleeps (replies read by other requests leave events queued
    // inside xcb, where the socket notifier cannot see them).
    void dispatchEvents();

    X11Property property(xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY, uint32_t maxLongs = 1u << 20);
    // Waits for the reply of an xcb_get_property sent earlier (many can be sent before the first wait).
    X11Property propertyReply(xcb_get_property_cookie_t cookie);

    // Whether the window still exists.
    bool windowExists(xcb_window_t window);

private:
    X11Connection(xcb_connection_t* c, int screenNumber);
    void startNotifier();
    void updateEventMask(xcb_window_t window);
    void handleEvent(const xcb_generic_event_t* event);

    struct Listener
    {
        int id = 0;
        xcb_window_t window = XCB_WINDOW_NONE;
        uint32_t mask = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        Handler handler;
    };

    xcb_connection_t* m_xcb = nullptr;
    xcb_ewmh_connection_t m_ewmh{};
    bool m_ewmhReady = false;
    int m_screenNumber = 0;
    xcb_screen_t* m_screen = nullptr;
    bool m_hasComposite = false;
    bool m_hasResource = false;
    QHash<QByteArray, xcb_atom_t> m_atoms;
    QList<Listener> m_listeners;
    QHash<xcb_window_t, uint32_t> m_selected; // masks we have selected per window
    int m_nextListenerId = 1;
    bool m_dispatching = false;
    QSocketNotifier* m_notifier = nullptr;
};

// Frees an xcb reply when it goes out of scope.
struct XcbFree
{
    void operator()(void* p) const { free(p); }
};
template <typename T> using XcbReply = std::unique_ptr<T, XcbFree>;

// Waits for a reply; an error answers nullptr and is dropped here instead of reaching the event queue.
template <typename R, typename C>
XcbReply<R> xcbReply(R* (*replyFn)(xcb_connection_t*, C, xcb_generic_error_t**), xcb_connection_t* c,
                     C cookie)
{
    xcb_generic_error_t* error = nullptr;
    R* r = replyFn(c, cookie, &error);
    free(error);
    return XcbReply<R>(r);
}

} // namespace platform::detail
