#include "platform/widgets/Drawer.h"

#include "platform/widgets/SegmentedControl.h"

#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using platform::Drawer;

TEST(Drawer, DockedToItsEdgeAndFollowsTheParent)
{
    QWidget window;
    window.setGeometry(200, 150, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    Drawer drawer(&window, Qt::RightEdge);
    drawer.setContentSize(QSize(120, 0));
    EXPECT_EQ(drawer.state(), Drawer::State::Closed);
    drawer.open();
    EXPECT_TRUE(drawer.isVisible());
    EXPECT_EQ(drawer.state(), Drawer::State::Open);
    EXPECT_EQ(drawer.geometry().left(), window.frameGeometry().right() + 1);
    EXPECT_EQ(drawer.height(), 200);

    window.move(260, 170);
    window.resize(300, 240);
    EXPECT_EQ(drawer.geometry().left(), window.frameGeometry().right() + 1);
    EXPECT_EQ(drawer.geometry().top(), window.geometry().top());
    EXPECT_EQ(drawer.height(), 240);

    drawer.setEdge(Qt::LeftEdge);
    EXPECT_EQ(drawer.geometry().right(), window.frameGeometry().left() - 1);
    drawer.toggle();
    EXPECT_EQ(drawer.state(), Drawer::State::Closed);
    EXPECT_FALSE(drawer.isVisible());
}

TEST(SegmentedControl, ExclusiveSegmentsWithTags)
{
    platform::SegmentedControl control;
    control.addSegment(QStringLiteral("List"), 10);
    control.addSegment(QStringLiteral("Cloud"), 20);
    EXPECT_EQ(control.selectedSegment(), -1);
    QSignalSpy changed(&control, &platform::SegmentedControl::selectedSegmentChanged);
    control.segment(1)->click();
    EXPECT_EQ(control.selectedSegment(), 1);
    control.setSelectedSegment(0);
    EXPECT_EQ(control.selectedSegment(), 0);
    EXPECT_FALSE(control.segment(1)->isChecked());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(control.segment(1)->property("tag").toInt(), 20);
}
