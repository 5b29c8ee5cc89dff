#include "platform/events/ModeTracker.h"
#include "platform/events/TimedCalls.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;
using Pending = TimedCalls::Pending;

namespace {

class Counter : public QObject
{
    Q_OBJECT
public:
    QVariantList calls;
    int again = 0;

    Q_INVOKABLE void hit(const QVariant& v) { calls.append(v); }
    Q_INVOKABLE void other() { calls.append(QStringLiteral("other")); }
    Q_INVOKABLE void takeObject(QObject* o) { calls.append(o->objectName()); }
    // Asks for itself again while it runs, as a polling method would.
    Q_INVOKABLE void repeatSelf()
    {
        calls.append(++again);
        if (again < 3)
            (void)TimedCalls::instance().callAfter(this, "repeatSelf", {}, 0.01, Pending::Replace);
    }
};

bool settle(int ms = 80)
{
    QTest::qWait(ms);
    return true;
}

} // namespace

TEST(TimedCalls, RegistryReplacesAndCancelsByTargetAndMethod)
{
    TimedCalls& tc = TimedCalls::instance();
    Counter a, b;
    ASSERT_TRUE(tc.callAfter(&a, "hit", {1}, 0.03, Pending::Replace));
    ASSERT_TRUE(tc.callAfter(&a, "hit", {2}, 0.03, Pending::Replace));
    ASSERT_TRUE(tc.callAfter(&a, "other", {}, 0.03, Pending::Replace)); // another method, its own entry
    ASSERT_TRUE(tc.callAfter(&b, "hit", {3}, 0.03, Pending::Keep));
    ASSERT_TRUE(tc.callAfter(&b, "hit", {4}, 0.03, Pending::Keep));
    EXPECT_EQ(tc.pendingCount(&a, "hit"), 1);
    EXPECT_EQ(tc.pendingCount(&a), 2);
    EXPECT_EQ(tc.pendingCount(&b, "hit"), 2);

    EXPECT_TRUE(tc.cancel(&b, "hit")); // the oldest goes
    EXPECT_FALSE(tc.cancel(&b, "other"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return tc.pendingCount() == 0; }, 2000));
    EXPECT_EQ(a.calls, (QVariantList{2, QStringLiteral("other")}));
    EXPECT_EQ(b.calls, QVariantList{4});

    ASSERT_TRUE(tc.callAfter(&a, "hit", {5}, 0.02));
    ASSERT_TRUE(tc.callAfter(&a, "other", {}, 0.02));
    ASSERT_TRUE(tc.callAfter(&b, "hit", {6}, 0.02));
    EXPECT_EQ(tc.cancelAll(&a), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return tc.pendingCount() == 0; }, 2000));
    settle();
    EXPECT_EQ(a.calls.size(), 2);
    EXPECT_EQ(b.calls, (QVariantList{4, 6}));
}

TEST(TimedCalls, RefusesTargetsWithoutTheMethod)
{
    Counter a;
    EXPECT_FALSE(TimedCalls::instance().callAfter(&a, "missing", {}, 0));
    EXPECT_FALSE(TimedCalls::instance().callAfter(nullptr, "hit", {}, 0));
    EXPECT_EQ(TimedCalls::instance().pendingCount(), 0);
}

TEST(TimedCalls, DestroyedTargetOrObjectArgumentDropsTheCall)
{
    TimedCalls& tc = TimedCalls::instance();
    auto target = std::make_unique<Counter>();
    ASSERT_TRUE(tc.callAfter(target.get(), "hit", {1}, 0.01));
    const Counter* gone = target.get();
    target.reset();
    EXPECT_EQ(tc.pendingCount(gone), 0);

    Counter alive;
    auto argument = std::make_unique<QObject>();
    argument->setObjectName(QStringLiteral("arg"));
    ASSERT_TRUE(tc.callAfter(&alive, "takeObject", {QVariant::fromValue(argument.get())}, 0.01));
    argument.reset();
    settle();
    EXPECT_TRUE(alive.calls.isEmpty());
    EXPECT_EQ(tc.pendingCount(), 0);
}

TEST(TimedCalls, MethodMayAskForItselfAgain)
{
    Counter a;
    a.repeatSelf();
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.again == 3; }, 2000));
    settle();
    EXPECT_EQ(a.calls, (QVariantList{1, 2, 3}));
    EXPECT_EQ(TimedCalls::instance().pendingCount(), 0);
}

TEST(TimedCalls, RepeatingCallsAreNotRegistered)
{
    TimedCalls& tc = TimedCalls::instance();
    auto target = std::make_unique<Counter>();
    ASSERT_TRUE(tc.callEvery(target.get(), "hit", {QStringLiteral("tick")}, 0.01));
    EXPECT_EQ(tc.pendingCount(target.get()), 0);
    EXPECT_EQ(tc.cancelAll(target.get()), 0);
    EXPECT_FALSE(tc.cancel(target.get(), "hit"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return target->calls.size() >= 3; }, 2000));

    // Ticks that pass in a modal session run once when it ends.
    qsizetype before = 0;
    {
        ModeSession modal;
        before = target->calls.size();
        settle(60);
        EXPECT_EQ(target->calls.size(), before);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return target->calls.size() > before; }, 2000));
    target.reset(); // ends it; nothing may touch the old target afterwards
    settle(50);
}

#include "TimedCalls_test.moc"
