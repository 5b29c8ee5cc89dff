#pragma once
// Synchronous notifications inside the process. An observation is bound to an observer QObject but
// does not keep it alive: once the observer is destroyed it is never called again and the observation
// is gone. Observers are called in the order they were added, on the posting (main) thread.

#include "platform/events/Notification.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace platform {

class NotificationCenter : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const Notification&)>;
    using ObservationId = quint64;

    static NotificationCenter& defaultCenter();

    explicit NotificationCenter(QObject* parent = nullptr);
    ~NotificationCenter() override;

    // A null name observes every name; a null sender every sender. A QObject sender is matched by
    // identity (and never again once it is destroyed), any other value by equality. 0 without observer.
    ObservationId addObserver(QObject* observer, const QString& name, QObject* sender, Handler handler);
    ObservationId addObserver(QObject* observer, const QString& name, const QVariant& sender, Handler handler);
    void removeObservation(ObservationId id);
    // Every observation of the observer; a non-null name or sender narrows it down.
    void removeObserver(const QObject* observer, const QString& name = QString(),
                        const QVariant& sender = QVariant());
    // The observer's observations of exactly that name, oldest first.
    QList<ObservationId> observations(const QObject* observer, const QString& name) const;

    // Every matching observer has run when this returns. Posting from another thread hands the
    // notification to this centre's thread instead.
    void post(const Notification& notification);
    void post(const QString& name, QObject* sender, const QVariantMap& userInfo = QVariantMap());

    // Posts later, once the event loop is idle in the default mode. A notification of the same name
    // still waiting is replaced by this one. Dropped when its QObject sender is destroyed meanwhile.
    void enqueue(const Notification& notification);

private:
    struct Observation
    {
        ObservationId id = 0;
        QPointer<QObject> observer;
        const QObject* observerKey = nullptr;
        QString name;
        QVariant senderValue;
        QPointer<QObject> senderObject;
        const QObject* senderKey = nullptr;
        Handler handler;
        QMetaObject::Connection destroyedConnection;
    };
    struct Queued
    {
        Notification notification;
        QPointer<QObject> sender;
        bool hadSender = false;
    };

    bool matches(const Observation& o, const Notification& n) const;
    void eraseAt(std::size_t index);
    void removeObserverNow(const QObject* observer);
    void flushQueue();

    std::vector<Observation> m_observations;
    QList<Queued> m_queue;
    bool m_flushScheduled = false;
    ObservationId m_nextId = 1;
};

} // namespace platform
