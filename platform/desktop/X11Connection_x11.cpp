#include "platform/desktop/X11Connection_p.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QSocketNotifier>
#include <QThread>

#include <xcb/composite.h>
#include <xcb/res.h>

#include <cstring>

namespace platform::detail {

Q_LOGGING_CATEGORY(lcDesktop, "platform.desktop", QtInfoMsg)

namespace {

QMutex& sharedLock()
{
    static QMutex lock;
    return lock;
}

X11Connection*& sharedConnection()
{
    static X11Connection* connection = nullptr;
    return connection;
}

// After a failed attempt, the next one waits a while (the X server may still be starting).
QElapsedTimer& lastAttempt()
{
    static QElapsedTimer timer;
    return timer;
}
constexpr qint64 kRetryAfterMs = 2000;

void closeShared()
{
    QMutexLocker locker(&sharedLock());
    delete sharedConnection();
    sharedConnection() = nullptr;
    lastAttempt().invalidate();
}

QMutex& atomLock()
{
    static QMutex lock;
    return lock;
}

} // namespace

QList<quint32> X11Property::values32() const
{
    QList<quint32> out;
    if (format != 32)
        return out;
    const qsizetype n = value.size() / 4;
    out.resize(n);
    if (n > 0)
        std::memcpy(out.data(), value.constData(), size_t(n) * 4);
    return out;
}

X11Connection* X11Connection::shared()
{
    QMutexLocker locker(&sharedLock());
    if (sharedConnection())
        return sharedConnection();
    if (lastAttempt().isValid() && !lastAttempt().hasExpired(kRetryAfterMs))
        return nullptr;
    lastAttempt().start();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        qCDebug(lcDesktop, "no DISPLAY: window services are off");
        return nullptr;
    }
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    if (!c || xcb_connection_has_error(c)) {
        qCWarning(lcDesktop, "cannot connect to the X server at %s", qgetenv("DISPLAY").constData());
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    auto* connection = new X11Connection(c, screen);
    if (!connection->m_screen) {
        delete connection;
        return nullptr;
    }
    sharedConnection() = connection;
    if (auto* app = QCoreApplication::instance()) {
        // Lives in the main thread, so the notifier and the listeners run there.
        if (connection->thread() != app->thread()) {
            connection->moveToThread(app->thread());
            QMetaObject::invokeMethod(
                connection, [connection] { connection->startNotifier(); }, Qt::QueuedConnection);
        } else {
            connection->startNotifier();
        }
        qAddPostRoutine(closeShared);
    }
    return connection;
}

X11Connection::X11Connection(xcb_connection_t* c, int screenNumber) : m_xcb(c), m_screenNumber(screenNumber)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == screenNumber) {
            m_screen = it.data;
            break;
        }
    }
    if (!m_screen)
        return;

    xcb_intern_atom_cookie_t* cookies = xcb_ewmh_init_atoms(c, &m_ewmh);
    m_ewmhReady = xcb_ewmh_init_atoms_replies(&m_ewmh, cookies, nullptr) != 0;
    if (!m_ewmhReady)
        qCWarning(lcDesktop, "cannot intern the EWMH atoms");

    xcb_prefetch_extension_data(c, &xcb_composite_id);
    xcb_prefetch_extension_data(c, &xcb_res_id);
    const xcb_query_extension_reply_t* composite = xcb_get_extension_data(c, &xcb_composite_id);
    if (composite && composite->present) {
        XcbReply<xcb_composite_query_version_reply_t> v(
            xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 2), nullptr));
        m_hasComposite = v && (v->major_version > 0 || v->minor_version >= 2);
    }
    const xcb_query_extension_reply_t* res = xcb_get_extension_data(c, &xcb_res_id);
    if (res && res->present) {
        XcbReply<xcb_res_query_version_reply_t> v(
            xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
        m_hasResource = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
    }
}

X11Connection::~X11Connection()
{
    delete m_notifier;
    m_notifier = nullptr;
    if (m_ewmhReady)
        xcb_ewmh_connection_wipe(&m_ewmh);
    if (m_xcb)
        xcb_disconnect(m_xcb);
}

bool X11Connection::isAlive() const
{
    return m_xcb && !xcb_connection_has_error(m_xcb);
}

void X11Connection::startNotifier()
{
    if (m_notifier || !isAlive() || thread() != QThread::currentThread())
        return;
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_xcb), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11Connection::dispatchEvents);
    if (auto* dispatcher = QAbstractEventDispatcher::instance(thread()))
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &X11Connection::dispatchEvents);
}

xcb_atom_t X11Connection::atom(const QByteArray& name)
{
    {
        QMutexLocker locker(&atomLock());
        auto it = m_atoms.constFind(name);
        if (it != m_atoms.cend())
            return it.value();
    }
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_xcb, xcb_intern_atom(m_xcb, 0, uint16_t(name.size()), name.constData()), nullptr));
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    if (a != XCB_ATOM_NONE) {
        QMutexLocker locker(&atomLock());
        m_atoms.insert(name, a);
    }
    return a;
}

bool X11Connection::windowManagerRunning()
{
    if (!m_ewmhReady)
        return false;
    xcb_window_t check = XCB_WINDOW_NONE;
    if (!xcb_ewmh_get_supporting_wm_check_reply(&m_ewmh, xcb_ewmh_get_supporting_wm_check(&m_ewmh, root()),
                                                &check, nullptr) ||
        check == XCB_WINDOW_NONE)
        return false;
    // A window manager that died leaves the root property behind; its check window is gone then.
    xcb_window_t self = XCB_WINDOW_NONE;
    return xcb_ewmh_get_supporting_wm_check_reply(&m_ewmh, xcb_ewmh_get_supporting_wm_check(&m_ewmh, check),
                                                  &self, nullptr) &&
           self == check;
}

bool X11Connection::compositorRunning()
{
    if (!m_ewmhReady || !m_hasComposite)
        return false;
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(m_xcb, xcb_ewmh_get_wm_cm_owner(&m_ewmh, m_screenNumber), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

int X11Connection::addListener(xcb_window_t window, uint32_t eventMask, QObject* context, Handler handler)
{
    if (thread() != QThread::currentThread()) {
        qCWarning(lcDesktop, "X11 listeners are added on the main thread only");
        return 0;
    }
    startNotifier();
    Listener l;
    l.id = m_nextListenerId++;
    l.window = window;
    l.mask = eventMask;
    l.context = context;
    l.hasContext = context != nullptr;
    l.handler = std::move(handler);
    m_listeners.append(std::move(l));
    const int id = m_listeners.constLast().id;
    if (context) {
        connect(context, &QObject::destroyed, this, [this, id] { removeListener(id); });
    }
    updateEventMask(window);
    return id;
}

void X11Connection::removeListener(int id)
{
    for (qsizetype i = 0; i < m_listeners.size(); ++i) {
        if (m_listeners.at(i).id == id) {
            const xcb_window_t window = m_listeners.at(i).window;
            m_listeners.removeAt(i);
            updateEventMask(window);
            return;
        }
    }
}

void X11Connection::updateEventMask(xcb_window_t window)
{
    uint32_t mask = 0;
    for (const Listener& l : std::as_const(m_listeners)) {
        if (l.window == window)
            mask |= l.mask;
    }
    if (m_selected.value(window, 0) == mask)
        return;
    if (mask)
        m_selected.insert(window, mask);
    else
        m_selected.remove(window);
    const uint32_t values[] = {mask};
    // Waited for, so that whatever happens after addListener returns is seen.
    XcbReply<xcb_generic_error_t> error(xcb_request_check(
        m_xcb, xcb_change_window_attributes_checked(m_xcb, window, XCB_CW_EVENT_MASK, values)));
    if (error)
        qCWarning(lcDesktop, "cannot select events 0x%x on window 0x%x: X error %d", mask, window,
                  int(error->error_code));
}

void X11Connection::dispatchEvents()
{
    if (m_dispatching || !m_xcb)
        return;
    if (xcb_connection_has_error(m_xcb)) {
        if (m_notifier && m_notifier->isEnabled()) {
            qCWarning(lcDesktop, "the X server connection was lost");
            m_notifier->setEnabled(false);
        }
        return;
    }
    m_dispatching = true;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_xcb)) {
        handleEvent(event);
        free(event);
    }
    m_dispatching = false;
}

void X11Connection::handleEvent(const xcb_generic_event_t* event)
{
    if (event->response_type == 0) {
        // Errors of requests whose replies nobody waits for, e.g. a window that vanished meanwhile.
        const auto* error = reinterpret_cast<const xcb_generic_error_t*>(event);
        qCDebug(lcDesktop, "X error %d on request %d", int(error->error_code), int(error->major_code));
        return;
    }
    // A handler may add or remove listeners; walk a snapshot of the ids.
    QList<int> ids;
    ids.reserve(m_listeners.size());
    for (const Listener& l : std::as_const(m_listeners))
        ids.append(l.id);
    for (int id : std::as_const(ids)) {
        Handler handler;
        for (const Listener& l : std::as_const(m_listeners)) {
            if (l.id == id && (!l.hasContext || l.context)) {
                handler = l.handler;
                break;
            }
        }
        if (handler)
            handler(event);
    }
}

X11Property X11Connection::propertyReply(xcb_get_property_cookie_t cookie)
{
    XcbReply<xcb_get_property_reply_t> r(xcbReply(xcb_get_property_reply, m_xcb, cookie));
    X11Property p;
    if (!r || r->type == XCB_ATOM_NONE)
        return p;
    p.present = true;
    p.type = r->type;
    p.format = r->format;
    const int len = xcb_get_property_value_length(r.get());
    if (len > 0)
        p.value = QByteArray(static_cast<const char*>(xcb_get_property_value(r.get())), len);
    return p;
}

X11Property X11Connection::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                    uint32_t maxLongs)
{
    return propertyReply(xcb_get_property(m_xcb, 0, window, property, type, 0, maxLongs));
}

bool X11Connection::windowExists(xcb_window_t window)
{
    if (window == XCB_WINDOW_NONE)
        return false;
    return bool(xcbReply(xcb_get_window_attributes_reply, m_xcb, xcb_get_window_attributes(m_xcb, window)));
}

} // namespace platform::detail
