#include "Stroven/foundation/myevents.h"

#include "platform/events/ModeTracker.h"
#include "platform/events/Notification.h"
#include "platform/events/NotificationCenter.h"
#include "platform/values/Values.h"
#include "support/LogCapture.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace stroven;
using platform::nil;
using platform::Notification;

namespace {

const QString kEvent = QStringLiteral("SYNC_INDEX");

class Listener : public QObject
{
    Q_OBJECT
public:
    QList<QVariantList> calls;
    QList<qint64> times;
    QElapsedTimer clock;

    Listener() { clock.start(); }

    Q_INVOKABLE void none() { note({}); }
    Q_INVOKABLE void one(const QVariant& a) { note({a}); }
    Q_INVOKABLE void two(const QVariant& a, const QVariant& b) { note({a, b}); }
    Q_INVOKABLE QVariant sum(const QVariant& a, const QVariant& b)
    {
        return platform::integerValue(a) + platform::integerValue(b);
    }
    Q_INVOKABLE QString name() const { return objectName(); }
    Q_INVOKABLE void destroyOther(QObject* other) { delete other; }

private:
    void note(const QVariantList& args)
    {
        calls.append(args);
        times.append(clock.elapsed());
    }
};

// A window that names its controller as the next in the chain, as interface objects do.
class Window : public QObject
{
    Q_OBJECT
public:
    QObject* controller = nullptr;
    Q_INVOKABLE QObject* nextResponder() const { return controller; }
};

bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    return QTest::qWaitFor(done, ms);
}

} // namespace

TEST(myevents, BindingTwiceKeepsOneSubscription)
{
    Listener l;
    bind_event(nullptr, kEvent, &l, "one");
    bind_event(&l, kEvent, &l, "two"); // same subscriber and name: ignored, whatever sender and method
    send_event(nullptr, kEvent, {1});
    ASSERT_EQ(l.calls.size(), 1);
    EXPECT_EQ(l.calls.first(), QVariantList{1});

    unbind_event(nullptr, kEvent, &l);
    send_event(nullptr, kEvent, {2});
    EXPECT_EQ(l.calls.size(), 1);
}

TEST(myevents, ArgumentsFillTheSubscribersParameters)
{
    struct Case
    {
        const char* method;
        QVariantList sent;
        QVariantList received;
    };
    const QList<Case> cases = {
        {"one", {}, {nil()}},                                   // no arguments: nil
        {"one", {1, 2, 3}, {1}},                                // extra ones dropped
        {"two", {1}, {1, nil()}},                               // missing ones nil
        {"two", {1, nil(), 3}, {1, nil()}},                     // the list stops at its first nil
        {"none", {1, 2}, {}},
    };
    for (const Case& c : cases) {
        Listener l;
        bind_event(nullptr, kEvent, &l, c.method);
        send_event(&l, kEvent, c.sent);
        ASSERT_EQ(l.calls.size(), 1) << c.method;
        EXPECT_EQ(l.calls.first(), c.received) << c.method;
    }
}

TEST(myevents, NotificationsFromElsewhereArriveWhole)
{
    Listener l;
    QObject window;
    bind_event(&window, QStringLiteral("WindowWillClose"), &l, "one");
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("WindowWillClose"), &window,
                                                       {{QStringLiteral("k"), 1}});
    ASSERT_EQ(l.calls.size(), 1);
    const auto n = l.calls.first().first().value<Notification>();
    EXPECT_EQ(n.name, QStringLiteral("WindowWillClose"));
    EXPECT_EQ(n.sender(), &window);
    EXPECT_EQ(n.userInfo.value(QStringLiteral("k")).toInt(), 1);

    QObject otherWindow;
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("WindowWillClose"), &otherWindow);
    EXPECT_EQ(l.calls.size(), 1); // bound to one sender only
}

TEST(myevents, DestroyedSubscriberIsNeverCalled)
{
    auto first = std::make_unique<Listener>();
    auto second = std::make_unique<Listener>();
    Listener survivor;
    bind_event(nullptr, kEvent, first.get(), "destroyOther");
    bind_event(nullptr, kEvent, second.get(), "one");
    bind_event(nullptr, kEvent, &survivor, "one");
    // The first subscriber destroys the second before its turn.
    send_event(nullptr, kEvent, {QVariant::fromValue<QObject*>(second.release())});
    EXPECT_EQ(survivor.calls.size(), 1);

    first.reset();
    send_event(nullptr, kEvent, {1});
    EXPECT_EQ(survivor.calls.size(), 2);
}

TEST(myevents, DebounceCollapsesRequestsIntoOneCallWithTheLastArguments)
{
    Listener l;
    // Scaled from "three requests 1 s apart with a 4 s delay".
    constexpr double delay = 0.2;
    eval_single_func_after(&l, "one", delay, {1});
    sleep_main_loop(0.05);
    eval_single_func_after(&l, "one", delay, {2});
    sleep_main_loop(0.05);
    const qint64 third = l.clock.elapsed();
    eval_single_func_after(&l, "one", delay, {3});
    ASSERT_TRUE(waitFor([&] { return !l.calls.isEmpty(); }));
    sleep_main_loop(0.3);
    ASSERT_EQ(l.calls.size(), 1);
    EXPECT_EQ(l.calls.first(), QVariantList{3});
    EXPECT_GE(l.times.first() - third, qint64(delay * 1000) - 5); // one delay after the last request
}

TEST(myevents, EvalFuncAfterLeavesPendingCallsAlone)
{
    Listener l;
    eval_func_after(&l, "one", 0.02, {1});
    eval_func_after(&l, "one", 0.02, {2, nil(), 9});
    ASSERT_TRUE(waitFor([&] { return l.calls.size() == 2; }));
    EXPECT_EQ(l.calls, (QList<QVariantList>{{1}, {2}}));
}

TEST(myevents, ClearAllNotificationsCancelsCallsAndKeepsSubscriptions)
{
    Listener l;
    bind_event(nullptr, kEvent, &l, "one");
    eval_single_func_after(&l, "two", 0.02, {1, 2});
    eval_func_after(&l, "none", 0.02);
    clear_all_notifications(&l);
    sleep_main_loop(0.1);
    EXPECT_TRUE(l.calls.isEmpty());
    send_event(nullptr, kEvent, {5});
    EXPECT_EQ(l.calls, QList<QVariantList>{{5}});
}

TEST(myevents, DestroyedTargetIsNeverCalled)
{
    auto target = std::make_unique<Listener>();
    eval_single_func_after(target.get(), "one", 0.02, {1});
    eval_func_every(target.get(), "none", 0.01);
    Listener alive;
    eval_single_func_after(&alive, "one", 0.02, {2});
    target.reset();
    ASSERT_TRUE(waitFor([&] { return !alive.calls.isEmpty(); }));
    sleep_main_loop(0.05); // under the sanitizers a call on the freed target would fail here
    EXPECT_EQ(alive.calls, QList<QVariantList>{{2}});
}

TEST(myevents, TimedCallRequestedDuringModalDialogFiresAfterItCloses)
{
    Listener l;
    QDialog dialog;
    qsizetype callsWhenClosed = -1;
    QTimer::singleShot(0, &dialog, [&] { eval_single_func_after(&l, "one", 0.02, {QStringLiteral("late")}); });
    QTimer::singleShot(250, &dialog, [&] {
        callsWhenClosed = l.calls.size();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_EQ(callsWhenClosed, 0);
    ASSERT_TRUE(waitFor([&] { return !l.calls.isEmpty(); }));
    EXPECT_EQ(l.calls, QList<QVariantList>{{QStringLiteral("late")}});
}

TEST(myevents, TimedCallsWaitForOurOwnModalSessions)
{
    Listener l;
    eval_single_func_after(&l, "none", 0.01);
    eval_func_every(&l, "one", 0.01, {QStringLiteral("tick")});
    {
        platform::ModeSession modal;
        sleep_main_loop(0.1); // both come due meanwhile
        EXPECT_TRUE(l.calls.isEmpty());
    }
    ASSERT_TRUE(waitFor([&] { return l.calls.size() >= 3; }));
    EXPECT_EQ(l.calls.first(), QVariantList{}); // due first, runs first
    clear_all_notifications(&l); // repeating calls go on
    const qsizetype before = l.calls.size();
    EXPECT_TRUE(waitFor([&] { return l.calls.size() > before; }));
}

TEST(myevents, EnqueuedEventsCoalesceAndArriveLater)
{
    Listener l;
    bind_event(nullptr, kEvent, &l, "one");
    enqueue_event(nullptr, kEvent, {1});
    enqueue_event(nullptr, kEvent, {2});
    EXPECT_TRUE(l.calls.isEmpty());
    run_idle_loop();
    ASSERT_TRUE(waitFor([&] { return !l.calls.isEmpty(); }));
    sleep_main_loop(0.05);
    EXPECT_EQ(l.calls, QList<QVariantList>{{2}});
}

TEST(myevents, EvalFuncCallsNowWithNilArgumentsInPlace)
{
    Listener l;
    l.setObjectName(QStringLiteral("me"));
    EXPECT_EQ(eval_func(&l, "sum", {2, 3}).toInt(), 5);
    EXPECT_EQ(eval_func(&l, "name").toString(), QStringLiteral("me"));
    EXPECT_TRUE(platform::isNil(eval_func(&l, "two", {nil(), 4})));
    EXPECT_EQ(l.calls.last(), (QVariantList{nil(), 4}));
    EXPECT_TRUE(platform::isNil(eval_func(&l, "missing")));
    EXPECT_TRUE(platform::isNil(eval_func(nullptr, "name")));
}

TEST(myevents, EvalFuncChainAsksTheResponderChainAfterTheResponder)
{
    QLoggingCategory::setFilterRules(QStringLiteral("stroven.foundation.debug=true"));
    Listener controller;
    controller.setObjectName(QStringLiteral("controller"));
    Window window;
    window.controller = &controller;
    QObject view(&window);
    Listener field;
    field.setParent(&view);
    field.setObjectName(QStringLiteral("field"));

    tessivar::test::LogCapture log;
    // The responder itself is not asked, even though it answers.
    EXPECT_EQ(eval_func_chain(&field, "name").toString(), QStringLiteral("controller"));
    const QStringList lines = log.messages().filter(QStringLiteral("responder:"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("responder:<QObject: 0x")));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("responder:<Window: 0x")));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("responder:<Listener controller: 0x")));
    EXPECT_TRUE(platform::isNil(eval_func_chain(&field, "nobodyAnswers")));
}

TEST(myevents, RunLoopFunctionsServeEventsAndTimers)
{
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    run_idle_loop();
    EXPECT_TRUE(posted);

    QElapsedTimer clock;
    clock.start();
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(10);
    sleep_main_loop(0.1);
    EXPECT_GE(clock.elapsed(), 95);
    EXPECT_GE(ticks, 2);
}

TEST(myevents, SystemEventsReachTheirObservers)
{
    setenv("TESSIVAR_DISTRIBUTED_NOTIFICATIONS", "fake", 1); // before the centre is first used
    Listener l;
    auto gone = std::make_unique<Listener>();
    const QString name = QStringLiteral("com.pelvaro.Tessivar.Changed");
    bind_system_event(QStringLiteral("tool"), name, &l, "one");
    bind_system_event(QString(), name, gone.get(), "one");
    gone.reset();
    ASSERT_TRUE(post_system_event(QStringLiteral("tool"), name, {{QStringLiteral("k"), 1}}));
    ASSERT_TRUE(post_system_event(QStringLiteral("other"), name));
    ASSERT_EQ(l.calls.size(), 1);
    const auto n = l.calls.first().first().value<Notification>();
    EXPECT_EQ(n.object.toString(), QStringLiteral("tool"));
    EXPECT_EQ(n.userInfo.value(QStringLiteral("k")).toInt(), 1);

    unbind_system_event(QStringLiteral("tool"), name, &l);
    ASSERT_TRUE(post_system_event(QStringLiteral("tool"), name));
    EXPECT_EQ(l.calls.size(), 1);
}

#include "myevents_test.moc"
