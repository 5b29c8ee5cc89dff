#include "Stroven/interface/NSView_ext.h"

#include "Stroven/interface/NSMenuItem_ext.h"
#include "Stroven/interface/NSMenu_ext.h"
#include "Stroven/interface/NSScreen_ext.h"
#include "Stroven/interface/NSScrollView_ext.h"

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace stroven;

TEST(NSView_ext, ViewWithClassSearchesDepthFirst)
{
    QWidget root;
    auto* first = new QWidget(&root);
    auto* second = new QWidget(&root);
    auto* inner = new QWidget(second);
    auto* nested = new QScrollArea(inner);
    EXPECT_EQ(NSView_ext::viewWithClass<QScrollArea>(&root), nested);

    // A deeper match in the first child beats a direct second child.
    auto* deep = new QScrollArea(new QWidget(first));
    auto* direct = new QScrollArea(&root);
    Q_UNUSED(direct);
    EXPECT_EQ(NSView_ext::viewWithClass<QScrollArea>(&root), deep);

    // Never the receiver itself.
    QScrollArea lone;
    EXPECT_EQ(NSView_ext::viewWithClass<QScrollArea>(&lone), nullptr);
    EXPECT_EQ(NSView_ext::viewWithClass<QLabel>(&root), nullptr);

    NSView_ext::toggeVisibility(first, nullptr);
    EXPECT_TRUE(first->isHidden());
    NSView_ext::toggeVisibility(first, nullptr);
    EXPECT_FALSE(first->isHidden());
}

TEST(NSView_ext, NothingToDragAnswersNo)
{
    QWidget view;
    EXPECT_FALSE(NSView_ext::dragFilesFromRectSlideBackEvent(&view, {}, QRect(), true, nullptr));
    EXPECT_FALSE(NSView_ext::dragURLFromRectSlideBackEvent(&view, std::nullopt, QRect(), true, nullptr));
}

TEST(NSView_ext, ScreenPositions)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect g = screen->geometry();
    EXPECT_EQ(NSScreen_ext::flipPoint(screen, QPointF(10, 30)), QPointF(10, g.height() - 30));
    EXPECT_EQ(NSScreen_ext::convertPointToScreenCoordinates(screen, QPointF(-25.5, 40)),
              QPointF(std::abs(std::abs(g.x()) - 25.5), 40 - g.y()));

    QCursor::setPos(g.center());
    EXPECT_EQ(NSScreen_ext::currentScreenForMouseLocation(), screen);
    QWidget window;
    window.setGeometry(g.x() + 50, g.y() + 60, 200, 100);
    auto* child = new QWidget(&window);
    child->setGeometry(10, 20, 50, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(NSView_ext::convertToScreenFromLocalPointRelativeToView(&window, QPointF(1, 2), child),
              QPointF(window.mapToGlobal(QPoint(11, 22))));
    QCursor::setPos(g.bottomRight() + QPoint(500, 500));
    if (!NSScreen_ext::currentScreenForMouseLocation())
        EXPECT_EQ(NSView_ext::convertToScreenFromLocalPointRelativeToView(&window, QPointF(1, 2), child),
                  QPointF());
}

TEST(NSMenu_ext, DashesTitleASeparator)
{
    QMenu menu;
    QAction* open = menu.addAction(QStringLiteral("Open"));
    QAction* dashes = menu.addAction(QStringLiteral("---"));
    EXPECT_TRUE(NSMenuItem_ext::isSeparatorItem(dashes));
    EXPECT_FALSE(NSMenuItem_ext::isSeparatorItem(open));
    QWidget view;
    view.show();
    NSMenu_ext::popUpMenu(&menu, &view);
    EXPECT_TRUE(dashes->isSeparator());
    EXPECT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.pos(), view.mapToGlobal(QPoint(0, 0)));
    menu.close();

    // With the rule on, items titled "---" are separators wherever they are added or retitled.
    NSMenuItem_ext::installSeparatorRule();
    NSMenuItem_ext::installSeparatorRule();
    QMenu other;
    QAction* added = other.addAction(QStringLiteral("---"));
    QAction* later = other.addAction(QStringLiteral("Later"));
    EXPECT_TRUE(added->isSeparator());
    EXPECT_FALSE(later->isSeparator());
    later->setText(QStringLiteral("---"));
    EXPECT_TRUE(later->isSeparator());
}

TEST(NSScrollView_ext, ScrollsToTheTopAndTheEnd)
{
    QScrollArea area;
    auto* tall = new QWidget;
    tall->resize(100, 2000);
    area.setWidget(tall);
    area.resize(150, 200);
    area.show();
    NSScrollView_ext::scrollToEndOfDocument(&area, nullptr);
    EXPECT_EQ(area.verticalScrollBar()->value(), area.verticalScrollBar()->maximum());
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    NSScrollView_ext::scrollToBeginningOfDocument(&area, nullptr);
    EXPECT_EQ(area.verticalScrollBar()->value(), 0);
}
