#include "platform/events/NotificationCenter.h"

#include "platform/events/MainThread_p.h"
#include "platform/events/ModeTracker.h"
#include "platform/values/Values.h"

#include <QThread>
#include <QTimer>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Made on first use and never freed: observers may unbind during static destruction.
    static NotificationCenter* center = detail::onMainThread(new NotificationCenter);
    return *center;
}

NotificationCenter::NotificationCenter(QObject* parent)
    : QObject(parent)
{
}

NotificationCenter::~NotificationCenter()
{
    for (Observation& o : m_observations)
        disconnect(o.destroyedConnection);
}

NotificationCenter::ObservationId NotificationCenter::addObserver(QObject* observer, const QString& name,
                                                                  QObject* sender, Handler handler)
{
    return addObserver(observer, name, sender ? QVariant::fromValue(sender) : QVariant(), std::move(handler));
}

NotificationCenter::ObservationId NotificationCenter::addObserver(QObject* observer, const QString& name,
                                                                  const QVariant& sender, Handler handler)
{
    if (!observer || !handler)
        return 0;
    Observation o;
    o.id = m_nextId++;
    o.observer = observer;
    o.observerKey = observer;
    o.name = name;
    if (sender.metaType().flags().testFlag(QMetaType::PointerToQObject)) {
        o.senderObject = sender.value<QObject*>();
        o.senderKey = o.senderObject.data();
    } else {
        o.senderValue = sender;
    }
    o.handler = std::move(handler);
    o.destroyedConnection = connect(observer, &QObject::destroyed, this,
                                    [this, observer] { removeObserverNow(observer); });
    m_observations.push_back(std::move(o));
    return m_observations.back().id;
}

void NotificationCenter::eraseAt(std::size_t index)
{
    disconnect(m_observations[index].destroyedConnection);
    m_observations.erase(m_observations.begin() + static_cast<std::ptrdiff_t>(index));
}

void NotificationCenter::removeObservation(ObservationId id)
{
    for (std::size_t i = 0; i < m_observations.size(); ++i) {
        if (m_observations[i].id == id) {
            eraseAt(i);
            return;
        }
    }
}

void NotificationCenter::removeObserver(const QObject* observer, const QString& name, const QVariant& sender)
{
    const bool senderIsObject = sender.metaType().flags().testFlag(QMetaType::PointerToQObject);
    for (std::size_t i = m_observations.size(); i-- > 0;) {
        const Observation& o = m_observations[i];
        if (o.observerKey != observer || (!name.isNull() && o.name != name))
            continue;
        if (senderIsObject && o.senderKey != sender.value<QObject*>())
            continue;
        if (!senderIsObject && sender.isValid() && !isEqual(o.senderValue, sender))
            continue;
        eraseAt(i);
    }
}

void NotificationCenter::removeObserverNow(const QObject* observer)
{
    for (std::size_t i = m_observations.size(); i-- > 0;) {
        if (m_observations[i].observerKey == observer)
            eraseAt(i);
    }
}

QList<NotificationCenter::ObservationId> NotificationCenter::observations(const QObject* observer,
                                                                          const QString& name) const
{
    QList<ObservationId> ids;
    for (const Observation& o : m_observations) {
        if (o.observerKey == observer && o.name == name)
            ids.append(o.id);
    }
    return ids;
}

bool NotificationCenter::matches(const Observation& o, const Notification& n) const
{
    if (!o.observer)
        return false;
    if (!o.name.isNull() && o.name != n.name)
        return false;
    if (o.senderKey)
        return o.senderObject && n.sender() == o.senderKey;
    if (o.senderValue.isValid())
        return isEqual(o.senderValue, n.object);
    return true;
}

void NotificationCenter::post(const Notification& notification)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, notification] { post(notification); }, Qt::QueuedConnection);
        return;
    }
    // Observers may add, remove or destroy observers while they run: take the matches first and ask
    // again for each one just before calling it.
    QList<ObservationId> ids;
    for (const Observation& o : m_observations) {
        if (matches(o, notification))
            ids.append(o.id);
    }
    for (ObservationId id : ids) {
        Handler handler;
        for (const Observation& o : m_observations) {
            if (o.id == id && o.observer) {
                handler = o.handler;
                break;
            }
        }
        if (handler)
            handler(notification);
    }
}

void NotificationCenter::post(const QString& name, QObject* sender, const QVariantMap& userInfo)
{
    post(Notification{name, sender ? QVariant::fromValue(sender) : QVariant(), userInfo});
}

void NotificationCenter::enqueue(const Notification& notification)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, notification] { enqueue(notification); }, Qt::QueuedConnection);
        return;
    }
    m_queue.removeIf([&](const Queued& q) { return q.notification.name == notification.name; });
    QObject* sender = notification.sender();
    m_queue.append(Queued{notification, sender, sender != nullptr});
    if (m_flushScheduled)
        return;
    m_flushScheduled = true;
    // A zero timer runs once the loop has nothing else to do; the mode tracker then holds the
    // delivery back while a modal dialog, menu or drag is up.
    QTimer::singleShot(0, this, [this] { ModeTracker::instance().whenDefault(this, [this] { flushQueue(); }); });
}

void NotificationCenter::flushQueue()
{
    m_flushScheduled = false;
    const QList<Queued> queue = std::exchange(m_queue, {});
    for (const Queued& q : queue) {
        if (q.hadSender && !q.sender)
            continue;
        post(q.notification);
    }
}

} // namespace platform
