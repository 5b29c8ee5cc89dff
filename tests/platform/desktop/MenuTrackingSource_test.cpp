#include "platform/desktop/MenuTrackingSource.h"

#include "X11TestSupport.h"

#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace platform;
using namespace tessivar::test;

TEST(MenuTrackingSource, OwnAndForeignMenusMakeOneTrackingStretch)
{
    FakeMenuTrackingSource source;
    ASSERT_TRUE(source.start());
    QSignalSpy began(&source, &MenuTrackingSource::menuTrackingBegan);
    QSignalSpy ended(&source, &MenuTrackingSource::menuTrackingEnded);

    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    menu.popup(QPoint(10, 10));
    EXPECT_TRUE(waitUntil([&] { return source.isTracking(); }));
    source.openForeignMenu(); // a second open menu starts nothing new
    menu.hide();
    EXPECT_TRUE(source.isTracking());
    EXPECT_EQ(ended.count(), 0);
    source.closeForeignMenu();
    EXPECT_FALSE(source.isTracking());
    EXPECT_EQ(began.count(), 1);
    EXPECT_EQ(ended.count(), 1);

    // A menu destroyed while shown does not leave tracking on.
    auto* shortLived = new QMenu;
    shortLived->addAction(QStringLiteral("Two"));
    shortLived->popup(QPoint(10, 10));
    EXPECT_TRUE(waitUntil([&] { return source.isTracking(); }));
    delete shortLived;
    EXPECT_FALSE(source.isTracking());
    EXPECT_EQ(ended.count(), 2);
}

TEST_F(X11DisplayTest, X11MenuTrackingSeesOtherProgramsMenusOnly)
{
    auto source = MenuTrackingSource::create(MenuTrackingSource::Backend::X11);
    ASSERT_TRUE(source->start());
    QSignalSpy began(source.get(), &MenuTrackingSource::menuTrackingBegan);
    QSignalSpy ended(source.get(), &MenuTrackingSource::menuTrackingEnded);

    // An override-redirect window that is no menu (a tooltip) and a managed window of a menu type.
    TestWindow tooltip;
    tooltip.overrideRedirect = true;
    tooltip.types = {"_NET_WM_WINDOW_TYPE_TOOLTIP"};
    const xcb_window_t tip = x->create(tooltip);
    TestWindow managed;
    managed.types = {"_NET_WM_WINDOW_TYPE_POPUP_MENU"};
    const xcb_window_t normal = x->create(managed);

    TestWindow popup;
    popup.overrideRedirect = true;
    popup.types = {"_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"};
    const xcb_window_t menu = x->create(popup);
    EXPECT_TRUE(waitUntil([&] { return began.count() == 1; }));
    EXPECT_TRUE(source->isTracking());
    x->unmap(menu);
    EXPECT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    x->map(menu);
    EXPECT_TRUE(waitUntil([&] { return began.count() == 2; }));
    x->destroy(menu);
    EXPECT_TRUE(waitUntil([&] { return ended.count() == 2; }));
    EXPECT_FALSE(source->isTracking());
    x->destroy(tip);
    x->destroy(normal);
}
