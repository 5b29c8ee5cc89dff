#include "Stroven/interface/NSDrawer_ext.h"

#include "Stroven/interface/NSPopover_ext.h"
#include "Stroven/interface/NSSegmentedControl_ext.h"
#include "Stroven/interface/object_tag.h"
#include "platform/widgets/Drawer.h"
#include "platform/widgets/Popover.h"
#include "platform/widgets/SegmentedControl.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace stroven;

TEST(NSDrawer_ext, OpenedAndRelaidAfterAResize)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    platform::Drawer drawer(&window);
    EXPECT_FALSE(NSDrawer_ext::isOpened(&drawer));
    drawer.open();
    EXPECT_TRUE(NSDrawer_ext::isOpened(&drawer));
    // Out of place (as after a resize the drawer missed), the re-layout docks it again.
    drawer.move(0, 0);
    NSDrawer_ext::gc_fix_not(&drawer, QVariant());
    EXPECT_EQ(drawer.geometry().left(), window.frameGeometry().right() + 1);
    drawer.move(0, 0);
    NSDrawer_ext::xawakeFromNib(&drawer);
    window.resize(320, 200);
    EXPECT_EQ(drawer.geometry().left(), window.frameGeometry().right() + 1);
}

TEST(NSDrawer_ext, PopoverTogglesAndSegmentTags)
{
    QWidget view;
    view.resize(40, 20);
    view.show();
    platform::Popover popover;
    NSPopover_ext::showRelativeTo(&popover, &view);
    EXPECT_TRUE(popover.isShown());
    EXPECT_EQ(popover.positioningView(), &view);
    NSPopover_ext::showRelativeTo(&popover, &view);
    EXPECT_FALSE(popover.isShown());

    platform::SegmentedControl control;
    EXPECT_EQ(NSSegmentedControl_ext::selectedSegmentTag(&control), 0);
    control.addSegment(QStringLiteral("a"), 7);
    control.addSegment(QStringLiteral("b"));
    control.setSelectedSegment(0);
    EXPECT_EQ(NSSegmentedControl_ext::selectedSegmentTag(&control), 7);
    control.setSelectedSegment(1);
    EXPECT_EQ(NSSegmentedControl_ext::selectedSegmentTag(&control), 0);
    QObject o;
    EXPECT_EQ(object_tag(&o), 0);
    set_object_tag(&o, 3);
    EXPECT_EQ(object_tag(&o), 3);
}
