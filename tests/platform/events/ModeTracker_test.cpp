#include "platform/events/ModeTracker.h"

#include <QDialog>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace platform;
using Mode = ModeTracker::Mode;

TEST(ModeTracker, ExplicitSessionsNest)
{
    ModeTracker& t = ModeTracker::instance();
    EXPECT_EQ(t.mode(), Mode::Default);
    t.beginModalSession();
    {
        ModeSession inner;
        EXPECT_EQ(t.mode(), Mode::ModalPanel);
    }
    EXPECT_EQ(t.mode(), Mode::ModalPanel);
    t.endModalSession();
    EXPECT_EQ(t.mode(), Mode::Default);
    {
        ModeSession tracking(Mode::EventTracking);
        EXPECT_EQ(t.mode(), Mode::EventTracking);
    }
    t.endModalSession(); // unbalanced: warns, changes nothing
    EXPECT_EQ(t.mode(), Mode::Default);
}

TEST(ModeTracker, SeesQtModalWidgetsPopupsAndDrags)
{
    ModeTracker& t = ModeTracker::instance();
    QWidget window;
    window.show();
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<QObject>()> open;
        Mode expected;
    };
    const QList<Case> cases = {
        {"application-modal dialog",
         [] {
             auto d = std::make_unique<QDialog>();
             d->setWindowModality(Qt::ApplicationModal);
             d->show();
             return std::unique_ptr<QObject>(std::move(d));
         },
         Mode::ModalPanel},
        {"window-modal dialog",
         [&] {
             auto d = std::make_unique<QDialog>(&window);
             d->setWindowModality(Qt::WindowModal);
             d->show();
             return std::unique_ptr<QObject>(std::move(d));
         },
         Mode::Default},
        {"popup menu",
         [] {
             auto m = std::make_unique<QMenu>();
             m->addAction(QStringLiteral("item"));
             m->popup(QPoint(10, 10));
             return std::unique_ptr<QObject>(std::move(m));
         },
         Mode::EventTracking},
        {"drag",
         [&] {
             auto* drag = new QDrag(&window);
             drag->setMimeData(new QMimeData);
             return std::unique_ptr<QObject>(drag);
         },
         Mode::EventTracking},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QObject> opened = c.open();
        EXPECT_EQ(t.mode(), c.expected) << c.what;
        opened.reset();
        EXPECT_EQ(t.mode(), Mode::Default) << c.what << " closed";
    }
}

TEST(ModeTracker, WaitingWorkRunsInOrderOnceTheDefaultModeIsBack)
{
    ModeTracker& t = ModeTracker::instance();
    QObject context;
    auto dropped = std::make_unique<QObject>();
    QStringList ran;
    t.whenDefault(&context, [&] { ran << QStringLiteral("now"); });
    EXPECT_EQ(ran, QStringList{QStringLiteral("now")});

    ran.clear();
    {
        QMenu menu;
        menu.addAction(QStringLiteral("item"));
        menu.popup(QPoint(10, 10));
        t.whenDefault(&context, [&] { ran << QStringLiteral("first"); });
        t.whenDefault(dropped.get(), [&] { ran << QStringLiteral("dropped"); });
        t.whenDefault(&context, [&] { ran << QStringLiteral("second"); });
        dropped.reset();
        QTest::qWait(60);
        EXPECT_TRUE(ran.isEmpty());
        menu.close();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return ran.size() == 2; }, 2000));
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_EQ(t.waitingCount(), 0);
}
