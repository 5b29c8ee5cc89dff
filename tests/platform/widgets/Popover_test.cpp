#include "platform/widgets/Popover.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using platform::Popover;

TEST(Popover, PlacedAtTheRightEdgeElseTheLeft)
{
    const QRect screen(0, 0, 1000, 800);
    struct Case
    {
        QRect view;
        Qt::Edge preferred;
        QPoint expected;
    };
    const Case cases[] = {
        {{100, 100, 50, 20}, Qt::RightEdge, {150, 59}},
        {{900, 100, 50, 20}, Qt::RightEdge, {700, 59}}, // no room on the right
        {{300, 100, 50, 20}, Qt::LeftEdge, {100, 59}},
        {{100, 100, 50, 20}, Qt::LeftEdge, {150, 59}},   // no room on the left
        {{100, 790, 50, 10}, Qt::RightEdge, {150, 700}}, // kept on the screen
    };
    for (const Case& c : cases)
        EXPECT_EQ(Popover::placement(c.view, QSize(200, 100), screen, c.preferred), c.expected);
}

TEST(Popover, APressOnItsViewIsNotHandedOn)
{
    QWidget window;
    window.resize(400, 300);
    auto* view = new QWidget(&window);
    view->setGeometry(10, 10, 40, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Popover popover;
    popover.setContentWidget(new QLabel(QStringLiteral("Hello")));
    popover.showRelativeToRectOfView(view->rect(), view);
    ASSERT_TRUE(popover.isShown());
    EXPECT_GT(popover.geometry().left(), view->mapToGlobal(view->rect().center()).x());

    const auto pressAt = [&](QPoint global) {
        const QPoint local = popover.mapFromGlobal(global);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&popover, &press);
    };
    pressAt(view->mapToGlobal(QPoint(5, 5)));
    EXPECT_FALSE(popover.isShown());
    EXPECT_TRUE(popover.testAttribute(Qt::WA_NoMouseReplay));

    popover.showRelativeToRectOfView(view->rect(), view);
    EXPECT_FALSE(popover.testAttribute(Qt::WA_NoMouseReplay));
    pressAt(window.mapToGlobal(QPoint(300, 250)));
    EXPECT_FALSE(popover.isShown());
    EXPECT_FALSE(popover.testAttribute(Qt::WA_NoMouseReplay));
}
