// Desktop notifications through org.freedesktop.Notifications. Notify is called asynchronously; the
// id it answers is kept with the click context until the notification closes, so ActionInvoked from
// the service can be matched to the notification it belongs to.

#include "platform/notifications/DesktopNotificationEngine.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcNotifications, "platform.notifications", QtInfoMsg)

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString defaultAction = QStringLiteral("default");
constexpr uchar normalUrgency = 1;
constexpr int defaultExpiry = -1;
} // namespace

namespace platform {

class DBusDesktopNotificationEngine : public DesktopNotificationEngine
{
    Q_OBJECT
public:
    explicit DBusDesktopNotificationEngine(const QString& busAddress)
        : m_bus(busAddress.isEmpty() ? QDBusConnection::sessionBus()
                                     : QDBusConnection::connectToBus(busAddress, ownConnectionName()))
    {
        if (!busAddress.isEmpty())
            m_ownConnection = m_bus.name();
        if (!m_bus.isConnected())
            return;
        // Matched by the service's name, so only its owner's signals count.
        m_bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onNotificationClosed(uint, uint)));
    }

    ~DBusDesktopNotificationEngine() override
    {
        if (!m_ownConnection.isEmpty())
            QDBusConnection::disconnectFromBus(m_ownConnection);
    }

    void show(const DesktopNotification& n) override
    {
        if (!m_bus.isConnected()) {
            qCInfo(lcNotifications) << "no session bus; not shown:" << n.kind;
            return;
        }
        QStringList actions;
        if (n.clickContext)
            actions << defaultAction << QStringLiteral("Show");
        QVariantMap hints{
            {QStringLiteral("urgency"), QVariant::fromValue(normalUrgency)},
            {QStringLiteral("category"), QString(QStringLiteral("x-tessivar.") + n.kind)},
        };
        const QString desktopFile = QGuiApplication::desktopFileName();
        if (!desktopFile.isEmpty())
            hints.insert(QStringLiteral("desktop-entry"), desktopFile);

        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
        call << QGuiApplication::applicationDisplayName() << uint(0) << QString() << n.title << n.body
             << actions << hints << defaultExpiry;
        auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
        const QString kind = n.kind;
        const std::optional<QString> context = n.clickContext;
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, kind, context](QDBusPendingCallWatcher* w) {
                    w->deleteLater();
                    const QDBusPendingReply<uint> reply = *w;
                    if (reply.isError()) {
                        qCInfo(lcNotifications)
                            << "notification" << kind << "not shown:" << reply.error().message();
                        return;
                    }
                    if (context)
                        m_pending.insert(reply.value(), {kind, *context});
                });
    }

private slots:
    void onActionInvoked(uint id, const QString& action)
    {
        const auto it = m_pending.constFind(id);
        if (it == m_pending.constEnd() || action != defaultAction)
            return;
        const Pending p = *it;
        emit clicked(p.kind, p.context);
    }

    void onNotificationClosed(uint id, uint /*reason*/) { m_pending.remove(id); }

private:
    static QString ownConnectionName()
    {
        static int count = 0;
        return QStringLiteral("tessivar-notifications-%1").arg(++count);
    }

    struct Pending
    {
        QString kind;
        QString context;
    };
    QDBusConnection m_bus;
    QString m_ownConnection;
    QHash<uint, Pending> m_pending;
};

std::unique_ptr<DesktopNotificationEngine> createDBusDesktopNotificationEngine(const QString& busAddress)
{
    return std::make_unique<DBusDesktopNotificationEngine>(busAddress);
}

} // namespace platform

#include "DesktopNotificationEngine_dbus.moc"
