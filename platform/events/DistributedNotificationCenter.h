#pragma once
// Notifications that every program of the user's session can post and observe. Observers are held
// as weakly as in NotificationCenter; the engine starts listening when the first observer comes.
// Whatever runs in the session may post, so observers treat name, object and user info as outside input.

#include "platform/events/DistributedNotificationEngine.h"
#include "platform/events/NotificationCenter.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <memory>

namespace platform {

class DistributedNotificationCenter : public QObject
{
    Q_OBJECT
public:
    // Made on first use with createDistributedNotificationEngine().
    static DistributedNotificationCenter& defaultCenter();

    explicit DistributedNotificationCenter(std::unique_ptr<DistributedNotificationEngine> engine,
                                           QObject* parent = nullptr);

    DistributedNotificationEngine* engine() const { return m_engine.get(); }

    // A null name observes every name, a null object every object.
    NotificationCenter::ObservationId addObserver(QObject* observer, const QString& name, const QString& object,
                                                  NotificationCenter::Handler handler);
    void removeObserver(const QObject* observer, const QString& name = QString(), const QString& object = QString());

    // Sent for immediate delivery; false when the engine cannot send it (no bus, or a user info that is
    // not a property list or is too large).
    [[nodiscard]] bool post(const QString& name, const QString& object, const QVariantMap& userInfo = QVariantMap());

private:
    std::unique_ptr<DistributedNotificationEngine> m_engine;
    NotificationCenter m_local;
    bool m_listening = false;
};

} // namespace platform
