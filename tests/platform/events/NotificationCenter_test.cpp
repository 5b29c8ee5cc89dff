#include "platform/events/ModeTracker.h"
#include "platform/events/NotificationCenter.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

namespace {
const QString kName = QStringLiteral("CHANGED");
}

TEST(NotificationCenter, MatchesNameAndSender)
{
    NotificationCenter center;
    QObject a, b, observer;
    QStringList got;
    center.addObserver(&observer, kName, &a, [&](const Notification&) { got << QStringLiteral("from a"); });
    center.addObserver(&observer, kName, nullptr, [&](const Notification& n) {
        got << (n.sender() == &b ? QStringLiteral("any:b") : QStringLiteral("any"));
    });
    center.addObserver(&observer, QString(), nullptr, [&](const Notification& n) { got << QStringLiteral("all:") + n.name; });
    center.addObserver(&observer, kName, QVariant(QStringLiteral("text")), [&](const Notification&) { got << QStringLiteral("text"); });

    center.post(kName, &a);
    EXPECT_EQ(got, (QStringList{QStringLiteral("from a"), QStringLiteral("any"), QStringLiteral("all:CHANGED")}));
    got.clear();
    center.post(kName, &b, {{QStringLiteral("k"), 1}});
    EXPECT_EQ(got, (QStringList{QStringLiteral("any:b"), QStringLiteral("all:CHANGED")}));
    got.clear();
    center.post(Notification{kName, QStringLiteral("text"), {}});
    EXPECT_EQ(got, (QStringList{QStringLiteral("any"), QStringLiteral("all:CHANGED"), QStringLiteral("text")}));
    got.clear();
    center.post(QStringLiteral("OTHER"), &a);
    EXPECT_EQ(got, QStringList{QStringLiteral("all:OTHER")});
}

TEST(NotificationCenter, DestroyedObserverIsNeverCalled)
{
    NotificationCenter center;
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    int firstCalls = 0, secondCalls = 0;
    center.addObserver(first.get(), kName, nullptr, [&](const Notification&) {
        ++firstCalls;
        second.reset(); // the next observer goes away in the middle of the delivery
    });
    center.addObserver(second.get(), kName, nullptr, [&](const Notification&) { ++secondCalls; });
    center.post(kName, nullptr);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);

    const QObject* gone = first.get();
    first.reset();
    center.post(kName, nullptr);
    EXPECT_EQ(firstCalls, 1);
    EXPECT_TRUE(center.observations(gone, kName).isEmpty());
}

TEST(NotificationCenter, DestroyedSenderNoLongerMatches)
{
    NotificationCenter center;
    QObject observer;
    auto sender = std::make_unique<QObject>();
    int calls = 0;
    center.addObserver(&observer, kName, sender.get(), [&](const Notification&) { ++calls; });
    sender.reset();
    center.post(kName, nullptr);
    auto another = std::make_unique<QObject>(); // may take the old address
    center.post(kName, another.get());
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, ObserversChangingDuringDelivery)
{
    NotificationCenter center;
    QObject observer;
    QStringList got;
    NotificationCenter::ObservationId second = 0;
    center.addObserver(&observer, kName, nullptr, [&](const Notification&) {
        got << QStringLiteral("first");
        center.removeObservation(second);
        center.addObserver(&observer, kName, nullptr, [&](const Notification&) { got << QStringLiteral("late"); });
    });
    second = center.addObserver(&observer, kName, nullptr, [&](const Notification&) { got << QStringLiteral("second"); });
    center.post(kName, nullptr);
    EXPECT_EQ(got, QStringList{QStringLiteral("first")});
    EXPECT_EQ(center.observations(&observer, kName).size(), 2);

    center.removeObserver(&observer, kName);
    EXPECT_TRUE(center.observations(&observer, kName).isEmpty());
}

TEST(NotificationCenter, EnqueuedNotificationsCoalesceAndWaitForTheDefaultMode)
{
    NotificationCenter center;
    QObject observer;
    QVariantList got;
    center.addObserver(&observer, kName, nullptr, [&](const Notification& n) { got << n.userInfo.value(QStringLiteral("v")); });

    {
        ModeSession modal;
        center.enqueue(Notification{kName, {}, {{QStringLiteral("v"), 1}}});
        center.enqueue(Notification{kName, {}, {{QStringLiteral("v"), 2}}});
        EXPECT_TRUE(got.isEmpty()); // never at once
        QTest::qWait(60);
        EXPECT_TRUE(got.isEmpty());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !got.isEmpty(); }, 2000));
    QTest::qWait(30);
    EXPECT_EQ(got, QVariantList{2});

    // One whose sender has gone is dropped.
    got.clear();
    auto sender = std::make_unique<QObject>();
    center.enqueue(Notification{kName, QVariant::fromValue(sender.get()), {{QStringLiteral("v"), 3}}});
    sender.reset();
    QTest::qWait(60);
    EXPECT_TRUE(got.isEmpty());
}
