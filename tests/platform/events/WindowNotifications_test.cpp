#include "platform/events/WindowNotifications.h"

#include "platform/events/NotificationCenter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Refusing : public QWidget
{
public:
    bool refuse = true;

protected:
    void closeEvent(QCloseEvent* e) override { refuse ? e->ignore() : e->accept(); }
};

struct Recorder : QObject
{
    QStringList seen;
    void watch(QObject* sender)
    {
        for (const QString& n : {windowWillCloseNotification, windowDidResizeNotification,
                                 windowDidBecomeKeyNotification, windowDidResignKeyNotification})
            NotificationCenter::defaultCenter().addObserver(
                this, n, sender, [this](const Notification& x) { seen.append(x.name); });
    }
};

} // namespace

TEST(WindowNotifications, PostsForTopLevelWindowsOnly)
{
    WindowNotifications::install();
    WindowNotifications::install();
    ASSERT_TRUE(WindowNotifications::isInstalled());

    QWidget window;
    auto* child = new QWidget(&window);
    Recorder onWindow, onChild;
    onWindow.watch(&window);
    onChild.watch(child);
    window.resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.resize(300, 120);
    child->resize(50, 50);
    EXPECT_TRUE(onWindow.seen.contains(windowDidResizeNotification));
    EXPECT_TRUE(onWindow.seen.contains(windowDidBecomeKeyNotification));
    EXPECT_TRUE(onChild.seen.isEmpty());

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_TRUE(onWindow.seen.contains(windowDidResignKeyNotification));
    EXPECT_FALSE(onWindow.seen.contains(windowWillCloseNotification));
}

TEST(WindowNotifications, WillCloseOnlyForAnAcceptedClose)
{
    WindowNotifications::install();
    Refusing window;
    window.show();
    Recorder r;
    r.watch(&window);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(r.seen.contains(windowWillCloseNotification));

    window.refuse = false;
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(r.seen.count(windowWillCloseNotification), 1);
}
