// Distributed notifications as signals on the D-Bus session bus: name, object and the user info as a
// binary property list, so any value a property list holds goes through unchanged.

#include "platform/events/DistributedNotificationEngine.h"

#include "platform/plist/PropertyList.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcEvents, "platform.events", QtInfoMsg)

const QString signalPath = QStringLiteral("/com/pelvaro/Tessivar/DistributedNotifications");
const QString signalInterface = QStringLiteral("com.pelvaro.Tessivar.DistributedNotifications");
const QString signalName = QStringLiteral("Posted");
} // namespace

namespace platform {

class DBusDistributedNotificationEngine : public DistributedNotificationEngine
{
    Q_OBJECT
public:
    bool post(const Notification& notification) override
    {
        if (notification.object.isValid() && notification.object.metaType() != QMetaType::fromType<QString>()) {
            qCWarning(lcEvents) << "the object of a distributed notification must be a text";
            return false;
        }
        QByteArray info;
        if (!notification.userInfo.isEmpty()) {
            QString error;
            info = plist::toData(notification.userInfo, plist::Format::Binary, &error);
            if (info.isEmpty()) {
                qCWarning(lcEvents) << "user info of" << notification.name << "is no property list:" << error;
                return false;
            }
            if (info.size() > maxDistributedUserInfoBytes) {
                qCWarning(lcEvents) << "user info of" << notification.name << "is too large to send";
                return false;
            }
        }
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) {
            qCWarning(lcEvents) << "no session bus to post" << notification.name;
            return false;
        }
        QDBusMessage message = QDBusMessage::createSignal(signalPath, signalInterface, signalName);
        message << notification.name << notification.object.toString() << info;
        return bus.send(message);
    }

    bool startListening() override
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // An empty service name takes the signal from every sender on the bus.
        return bus.isConnected()
               && bus.connect(QString(), signalPath, signalInterface, signalName, QStringLiteral("ssay"), this,
                              SLOT(onPosted(QString, QString, QByteArray)));
    }

private slots:
    void onPosted(const QString& name, const QString& object, const QByteArray& info)
    {
        Notification n{name, object.isEmpty() ? QVariant() : QVariant(object), {}};
        if (!info.isEmpty()) {
            const QVariant v = info.size() <= maxDistributedUserInfoBytes ? plist::fromData(info) : QVariant();
            if (v.metaType() != QMetaType::fromType<QVariantMap>()) {
                qCWarning(lcEvents) << "ignored a distributed notification whose user info is unreadable";
                return;
            }
            n.userInfo = v.toMap();
        }
        emit received(n);
    }
};

std::unique_ptr<DistributedNotificationEngine> createDBusDistributedNotificationEngine()
{
    return std::make_unique<DBusDistributedNotificationEngine>();
}

} // namespace platform

#include "DistributedNotificationEngine_dbus.moc"
