#include "platform/ipc/ServicePublisher.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString groupPath = QStringLiteral("/Client1/EntryGroup1");

struct AddedService
{
    QString name, type, domain;
    ushort port;
};

// Avahi's D-Bus surface, as much as publishing uses: the first commit can be answered with a collision.
class FakeAvahiGroup : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.EntryGroup")
public:
    bool collideOnce = false;
    QList<AddedService> added;
    int resets = 0;

public slots:
    void AddService(int, int, uint, const QString& name, const QString& type, const QString& domain,
                    const QString&, ushort port, const QList<QByteArray>&)
    {
        added.append({name, type, domain, port});
    }
    void Commit()
    {
        const int state = collideOnce ? 3 : 2;
        collideOnce = false;
        QTimer::singleShot(0, this, [state] {
            QDBusMessage signal =
                QDBusMessage::createSignal(groupPath, QStringLiteral("org.freedesktop.Avahi.EntryGroup"),
                                           QStringLiteral("StateChanged"));
            signal << state << QString();
            QDBusConnection::sessionBus().send(signal);
        });
    }
    void Reset() { ++resets; }
    void Free() {}
};

class FakeAvahiServer : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Avahi.Server")
public slots:
    QDBusObjectPath EntryGroupNew() { return QDBusObjectPath(groupPath); }
    QString GetAlternativeServiceName(const QString& name) { return name + QStringLiteral(" #2"); }
};

class ServicePublisherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tessivar::test::haveSessionBus())
            GTEST_SKIP() << "no session bus";
    }

    void startAvahi()
    {
        auto bus = QDBusConnection::sessionBus();
        ASSERT_TRUE(bus.registerObject(QStringLiteral("/"), &server, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerObject(groupPath, &group, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.Avahi")));
    }

    void TearDown() override
    {
        auto bus = QDBusConnection::sessionBus();
        bus.unregisterService(QStringLiteral("org.freedesktop.Avahi"));
        bus.unregisterObject(groupPath);
        bus.unregisterObject(QStringLiteral("/"));
    }

    static QString address() { return qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); }

    FakeAvahiServer server;
    FakeAvahiGroup group;
};

TEST_F(ServicePublisherTest, AServiceIsAddedCommittedAndReportedPublished)
{
    startAvahi();
    auto publisher = platform::createAvahiServicePublisher(address());
    QSignalSpy published(publisher.get(), &platform::ServicePublisher::published);
    publisher->publish(QStringLiteral("Journal"), QStringLiteral("_tessivar._tcp"), QStringLiteral("local."),
                       8080);
    ASSERT_TRUE(published.wait(5000));
    EXPECT_EQ(published.at(0).at(0).toString(), QStringLiteral("Journal"));
    ASSERT_EQ(group.added.size(), 1);
    EXPECT_EQ(group.added[0].type, QStringLiteral("_tessivar._tcp"));
    EXPECT_EQ(group.added[0].domain, QStringLiteral("local."));
    EXPECT_EQ(group.added[0].port, 8080);
}

TEST_F(ServicePublisherTest, ACollisionIsPublishedUnderAvahisAlternativeName)
{
    group.collideOnce = true;
    startAvahi();
    auto publisher = platform::createAvahiServicePublisher(address());
    QSignalSpy published(publisher.get(), &platform::ServicePublisher::published);
    publisher->publish(QStringLiteral("Journal"), QStringLiteral("_tessivar._tcp"), QStringLiteral("local."),
                       8080);
    ASSERT_TRUE(published.wait(5000));
    EXPECT_EQ(published.at(0).at(0).toString(), QStringLiteral("Journal #2"));
    EXPECT_EQ(group.resets, 1);
    ASSERT_EQ(group.added.size(), 2);
    EXPECT_EQ(group.added[1].name, QStringLiteral("Journal #2"));
}

TEST_F(ServicePublisherTest, WithoutAvahiPublishingFails)
{
    auto publisher = platform::createAvahiServicePublisher(address());
    QSignalSpy failed(publisher.get(), &platform::ServicePublisher::failed);
    publisher->publish(QStringLiteral("Journal"), QStringLiteral("_tessivar._tcp"), QStringLiteral("local."),
                       8080);
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("EntryGroupNew")));
}

} // namespace

#include "ServicePublisher_test.moc"
