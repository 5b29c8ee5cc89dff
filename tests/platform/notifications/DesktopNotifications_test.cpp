#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/FakeDesktopNotificationEngine.h"

#include "support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A bus of the test's own: test processes run side by side, and each needs the notification
// service's name for itself.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(
            QStringLiteral("dbus-daemon"),
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted(5000) && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

struct NotifyCall
{
    QString appName, icon, summary, body;
    uint replaces = 0;
    QStringList actions;
    QVariantMap hints;
    int timeout = 0;
};

class FakeNotificationServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<NotifyCall> calls;

public slots:
    uint Notify(const QString& appName, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        calls.append({appName, icon, summary, body, replaces, actions, hints, timeout});
        return uint(100 + calls.size());
    }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
};

class DesktopNotificationsOnBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (bus.address().isEmpty())
            GTEST_SKIP() << "no dbus-daemon";
    }

    // The server has its own connection, so calls and signals go through the bus daemon.
    bool startServer()
    {
        QDBusConnection c = QDBusConnection::connectToBus(bus.address(), QStringLiteral("fake-server"));
        return c.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                                QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) &&
               c.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }

    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("fake-server")); }

    PrivateBus bus;
    FakeNotificationServer server;
};

const DesktopNotification added{QStringLiteral("RecordAdded"), QStringLiteral("Report"),
                                QStringLiteral("recorded"),
                                QStringLiteral("6B1D3A52-0C4E-4C1E-9E0B-1F2A3B4C5D6E")};

} // namespace

TEST_F(DesktopNotificationsOnBus, NotifyCarriesTheNotificationAndAClickReachesTheHandlerWithItsContext)
{
    ASSERT_TRUE(startServer());
    DesktopNotifications notifications{createDBusDesktopNotificationEngine(bus.address())};
    QStringList clicks;
    notifications.setClickHandler(
        [&](const QString& kind, const QString& context) { clicks << kind + QLatin1Char(' ') + context; });

    notifications.post(added);
    notifications.post(
        {QStringLiteral("VovuzOradCopied"), QStringLiteral("Copied"), QStringLiteral("link"), std::nullopt});
    EXPECT_TRUE(server.calls.isEmpty()) << "post waits for nobody";
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.calls.size() == 2; }, 5000));

    const NotifyCall& first = server.calls.at(0);
    EXPECT_EQ(first.summary, QStringLiteral("Report"));
    EXPECT_EQ(first.body, QStringLiteral("recorded"));
    EXPECT_EQ(first.replaces, 0u);
    EXPECT_TRUE(first.icon.isEmpty());
    EXPECT_EQ(first.timeout, -1);
    ASSERT_EQ(first.actions.size(), 2);
    EXPECT_EQ(first.actions.at(0), QStringLiteral("default"));
    EXPECT_EQ(first.hints.value(QStringLiteral("urgency")).toInt(), 1);
    EXPECT_EQ(first.hints.value(QStringLiteral("category")).toString(),
              QStringLiteral("x-tessivar.RecordAdded"));
    EXPECT_TRUE(server.calls.at(1).actions.isEmpty()) << "nothing to click without a context";
    EXPECT_EQ(server.calls.at(1).hints.value(QStringLiteral("category")).toString(),
              QStringLiteral("x-tessivar.VovuzOradCopied"));

    // Another program's notification, a non-default action, and the one without context: no click.
    emit server.ActionInvoked(999, QStringLiteral("default"));
    emit server.ActionInvoked(101, QStringLiteral("other"));
    emit server.ActionInvoked(102, QStringLiteral("default"));
    emit server.ActionInvoked(101, QStringLiteral("default"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !clicks.isEmpty(); }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(clicks, QStringList{QStringLiteral("RecordAdded ") + *added.clickContext});

    // Once closed, the id may be reused by the service for someone else's notification.
    emit server.NotificationClosed(101, 2);
    emit server.ActionInvoked(101, QStringLiteral("default"));
    QTest::qWait(100);
    EXPECT_EQ(clicks.size(), 1);
}

TEST_F(DesktopNotificationsOnBus, WithoutAServiceNothingFails)
{
    tessivar::test::LogCapture log;
    DesktopNotifications notifications{createDBusDesktopNotificationEngine(bus.address())};
    bool clicked = false;
    notifications.setClickHandler([&](const QString&, const QString&) { clicked = true; });
    notifications.post(added);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("not shown")); }, 5000));
    EXPECT_FALSE(clicked);
}

TEST(DesktopNotifications, WithoutABusNothingFails)
{
    tessivar::test::LogCapture log;
    DesktopNotifications notifications{
        createDBusDesktopNotificationEngine(QStringLiteral("unix:path=/nonexistent/bus"))};
    notifications.post(added);
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.contains(QStringLiteral("not shown")); }, 5000));
}

TEST(DesktopNotifications, FakeEngineShowsLaterAndClicksOnlyWithAContext)
{
    DesktopNotifications notifications{std::make_unique<FakeDesktopNotificationEngine>()};
    auto* fake = static_cast<FakeDesktopNotificationEngine*>(notifications.engine());
    QStringList clicks;
    notifications.setClickHandler([&](const QString&, const QString& context) { clicks << context; });

    notifications.post(added);
    notifications.post(
        {QStringLiteral("VovuzOradCopied"), QStringLiteral("t"), QStringLiteral("d"), std::nullopt});
    EXPECT_TRUE(fake->shown().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return fake->shown().size() == 2; }, 1000));
    fake->click(1);
    fake->click(0);
    EXPECT_EQ(clicks, QStringList{*added.clickContext});
}

#include "DesktopNotifications_test.moc"
