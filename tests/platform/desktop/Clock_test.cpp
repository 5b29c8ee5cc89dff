#include "platform/desktop/Clock.h"
#include "platform/desktop/VirtualClock.h"
#include "platform/events/ModeTracker.h"

#include "X11TestSupport.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace platform;

TEST(VirtualClock, RunsDueCallsInTimeOrderAsItAdvances)
{
    VirtualClock clock(1000);
    QStringList ran;
    clock.callAfter(nullptr, 5, [&] { ran << QStringLiteral("b@%1").arg(clock.now()); });
    clock.callAfter(nullptr, 2, [&] {
        ran << QStringLiteral("a@%1").arg(clock.now());
        // A call made while advancing that falls inside the stretch runs in it.
        clock.callAfter(nullptr, 1, [&] { ran << QStringLiteral("c@%1").arg(clock.now()); });
    });
    const quint64 cancelled = clock.callAfter(nullptr, 3, [&] { ran << QStringLiteral("x"); });
    EXPECT_TRUE(clock.cancel(cancelled));
    EXPECT_FALSE(clock.cancel(cancelled));

    clock.advance(4);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("a@1002"), QStringLiteral("c@1003")}));
    EXPECT_EQ(clock.now(), 1004);
    EXPECT_EQ(clock.pendingCount(), 1);
    clock.advance(1);
    EXPECT_EQ(ran.last(), QStringLiteral("b@1005"));
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST(VirtualClock, RepeatsUntilCancelledAndDropsCallsOfDestroyedContexts)
{
    VirtualClock clock;
    int ticks = 0, dropped = 0;
    const quint64 every = clock.callEvery(nullptr, 30, [&] { ++ticks; });
    {
        QObject context;
        clock.callAfter(&context, 1, [&] { ++dropped; });
    }
    clock.advance(95);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(dropped, 0);
    EXPECT_TRUE(clock.cancel(every));
    clock.advance(100);
    EXPECT_EQ(ticks, 3);
}

TEST(RealClock, CallsWaitForTheDefaultModeAndCanBeCancelled)
{
    auto clock = Clock::create(Clock::Backend::Real);
    int ran = 0;
    const quint64 cancelled = clock->callAfter(nullptr, 0.01, [&] { ran += 10; });
    EXPECT_TRUE(clock->cancel(cancelled));
    {
        ModeSession menu(ModeTracker::Mode::EventTracking);
        clock->callAfter(nullptr, 0.01, [&] { ++ran; });
        tessivar::test::waitUntil([] { return false; }, 150);
        EXPECT_EQ(ran, 0);
    }
    EXPECT_TRUE(tessivar::test::waitUntil([&] { return ran == 1; }, 2000));
    EXPECT_EQ(clock->pendingCount(), 0);
    EXPECT_NEAR(clock->now(), double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 1.0);
}
