#include "platform/events/DistributedNotificationCenter.h"
#include "platform/events/FakeDistributedNotificationEngine.h"
#include "platform/plist/PropertyList.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {

const QString kName = QStringLiteral("com.pelvaro.Tessivar.Test");

struct Received
{
    QList<Notification> list;
    NotificationCenter::Handler handler()
    {
        return [this](const Notification& n) { list.append(n); };
    }
};

bool haveSessionBus()
{
    return qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace

TEST(DistributedNotificationCenter, FakeEngineDeliversToMatchingObservers)
{
    auto* fake = new FakeDistributedNotificationEngine;
    DistributedNotificationCenter center{std::unique_ptr<DistributedNotificationEngine>(fake)};
    EXPECT_FALSE(fake->listening()); // nothing listens before the first observer
    QObject observer;
    Received any, fromTool;
    center.addObserver(&observer, kName, QString(), any.handler());
    center.addObserver(&observer, kName, QStringLiteral("tool"), fromTool.handler());
    EXPECT_TRUE(fake->listening());

    ASSERT_TRUE(center.post(kName, QStringLiteral("tool"), {{QStringLiteral("n"), 1}}));
    fake->inject(Notification{kName, QStringLiteral("other"), {}});
    ASSERT_EQ(any.list.size(), 2);
    ASSERT_EQ(fromTool.list.size(), 1);
    EXPECT_EQ(fromTool.list.first().userInfo.value(QStringLiteral("n")).toInt(), 1);
    EXPECT_EQ(fake->posted().size(), 1);

    center.removeObserver(&observer, kName, QStringLiteral("tool"));
    fake->inject(Notification{kName, QStringLiteral("tool"), {}});
    EXPECT_EQ(fromTool.list.size(), 1);
    EXPECT_EQ(any.list.size(), 3);

    fake->setFailing(true);
    EXPECT_FALSE(center.post(kName, QString()));
}

TEST(DistributedNotificationCenter, DestroyedObserverIsNeverCalled)
{
    DistributedNotificationCenter center{std::make_unique<FakeDistributedNotificationEngine>()};
    auto observer = std::make_unique<QObject>();
    int calls = 0;
    center.addObserver(observer.get(), kName, QString(), [&](const Notification&) { ++calls; });
    observer.reset();
    ASSERT_TRUE(center.post(kName, QString()));
    EXPECT_EQ(calls, 0);
}

TEST(DistributedNotificationCenter, SessionBusCarriesNotificationsBothWays)
{
    if (!haveSessionBus())
        GTEST_SKIP() << "no session bus";
    DistributedNotificationCenter center{createDBusDistributedNotificationEngine()};
    QObject observer;
    Received got;
    // Tests run side by side on one bus: a name of this process's own.
    const QString name = QStringLiteral("com.pelvaro.Tessivar.Test%1").arg(QCoreApplication::applicationPid());
    center.addObserver(&observer, name, QString(), got.handler());

    const QVariantMap info{{QStringLiteral("path"), QStringLiteral("/tmp/x")},
                           {QStringLiteral("list"), QVariantList{1, QStringLiteral("two")}}};
    ASSERT_TRUE(center.post(name, QStringLiteral("self"), info));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !got.list.isEmpty(); }, 5000));
    EXPECT_EQ(got.list.first().name, name);
    EXPECT_EQ(got.list.first().object.toString(), QStringLiteral("self"));
    EXPECT_EQ(got.list.first().userInfo, info);

    // Another program of the session posts the same signal.
    const QByteArray plist = plist::toData(QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}, plist::Format::Binary);
    QStringList bytes;
    for (char c : plist)
        bytes << QString::number(uchar(c));
    const QString path = QStringLiteral("/com/pelvaro/Tessivar/DistributedNotifications");
    const QString member = QStringLiteral("com.pelvaro.Tessivar.DistributedNotifications.Posted");
    auto send = [&](const QString& object, const QString& byteList) {
        return QProcess::execute(QStringLiteral("dbus-send"),
                                 {QStringLiteral("--session"), QStringLiteral("--type=signal"), path, member,
                                  QStringLiteral("string:") + name, QStringLiteral("string:") + object,
                                  QStringLiteral("array:byte:") + byteList});
    };
    // Unreadable user info is ignored; the notification after it still arrives.
    ASSERT_EQ(send(QStringLiteral("garbage"), QStringLiteral("1,2,3")), 0);
    ASSERT_EQ(send(QStringLiteral("tool"), bytes.join(u',')), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return got.list.size() >= 2; }, 5000));
    QTest::qWait(50);
    ASSERT_EQ(got.list.size(), 2);
    EXPECT_EQ(got.list.at(1).object.toString(), QStringLiteral("tool"));
    EXPECT_EQ(got.list.at(1).userInfo.value(QStringLiteral("k")).toString(), QStringLiteral("v"));
}

TEST(DistributedNotificationCenter, RefusesWhatIsNoPropertyList)
{
    if (!haveSessionBus())
        GTEST_SKIP() << "no session bus";
    DistributedNotificationCenter center{createDBusDistributedNotificationEngine()};
    QObject o;
    EXPECT_FALSE(center.post(kName, QString(), {{QStringLiteral("o"), QVariant::fromValue(&o)}}));
    EXPECT_FALSE(center.post(kName, QString(), {{QStringLiteral("big"), QByteArray(maxDistributedUserInfoBytes + 1, 'x')}}));
    EXPECT_TRUE(center.post(kName, QString()));
}
