#include "platform/desktop/ActiveSpaceSource.h"
#include "platform/desktop/MenuTrackingSource.h"
#include "platform/desktop/ScreenCaptureRunner.h"

#include "X11TestSupport.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace platform;
using namespace tessivar::test;

TEST(ActiveSpaceSource, MissingValuesAndAllDesktopsCountAsTheActiveSpace)
{
    FakeActiveSpaceSource source;
    QSignalSpy changes(&source, &ActiveSpaceSource::activeSpaceDidChange);
    const quint32 w = 42;
    struct Case
    {
        std::optional<quint32> current, window;
        bool on;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, true},          {std::nullopt, 1u, true},
        {1u, std::nullopt, true},                    {1u, 1u, true},
        {1u, 2u, false},                             {1u, ActiveSpaceSource::kAllDesktops, true},
        {ActiveSpaceSource::kAllDesktops, 2u, true},
    };
    for (const Case& c : cases) {
        source.setCurrentDesktop(c.current);
        source.setWindowDesktop(w, c.window);
        EXPECT_EQ(source.isWindowOnActiveSpace(w), c.on)
            << (c.current ? int(*c.current) : -1) << " " << (c.window ? int(*c.window) : -1);
    }
    EXPECT_TRUE(source.isWindowOnActiveSpace(0)); // no journal window
    EXPECT_EQ(changes.count(), 2); // none -> 1 -> all desktops
}

TEST(ActiveSpaceSource, DesktopSourcesFollowTheEnvironment)
{
    qputenv("TESSIVAR_WINDOW_SYSTEM", "fake");
    EXPECT_TRUE(dynamic_cast<FakeActiveSpaceSource*>(ActiveSpaceSource::create().get()));
    EXPECT_TRUE(dynamic_cast<FakeMenuTrackingSource*>(MenuTrackingSource::create().get()));
    EXPECT_TRUE(dynamic_cast<FakeScreenCaptureRunner*>(ScreenCaptureRunner::create().get()));
    qputenv("TESSIVAR_WINDOW_SYSTEM", "x11");
    EXPECT_FALSE(dynamic_cast<FakeActiveSpaceSource*>(ActiveSpaceSource::create().get()));
    EXPECT_FALSE(dynamic_cast<FakeMenuTrackingSource*>(MenuTrackingSource::create().get()));
    EXPECT_FALSE(dynamic_cast<FakeScreenCaptureRunner*>(ScreenCaptureRunner::create().get()));
}

class X11ActiveSpaceTest : public X11DisplayTest
{
protected:
    void TearDown() override
    {
        if (x && x->ok())
            x->deleteProperty(x->root(), x->atom("_NET_CURRENT_DESKTOP"));
        X11DisplayTest::TearDown();
    }
    void setCardinal(xcb_window_t w, const char* name, quint32 value)
    {
        x->setProperty(w, x->atom(name), XCB_ATOM_CARDINAL, 32, QByteArray(reinterpret_cast<const char*>(&value), 4));
    }
};

TEST_F(X11ActiveSpaceTest, ComparesTheWindowsDesktopWithTheCurrentOneAndHearsChanges)
{
    auto source = ActiveSpaceSource::create(ActiveSpaceSource::Backend::X11);
    ASSERT_TRUE(source->start());
    QSignalSpy changes(source.get(), &ActiveSpaceSource::activeSpaceDidChange);
    TestWindow o;
    o.map = false;
    const xcb_window_t w = x->create(o);
    // Numbers a window manager left behind when it went say nothing.
    setCardinal(w, "_NET_WM_DESKTOP", 1);
    setCardinal(x->root(), "_NET_CURRENT_DESKTOP", 0);
    EXPECT_TRUE(source->isWindowOnActiveSpace(w));
    auto manager = std::make_unique<PretendedWindowManager>(*x);

    x->deleteProperty(x->root(), x->atom("_NET_CURRENT_DESKTOP"));
    x->deleteProperty(w, x->atom("_NET_WM_DESKTOP"));
    EXPECT_TRUE(source->isWindowOnActiveSpace(w)); // neither is set
    setCardinal(w, "_NET_WM_DESKTOP", 1);
    EXPECT_TRUE(source->isWindowOnActiveSpace(w)); // no current desktop
    const int before = int(changes.count());
    setCardinal(x->root(), "_NET_CURRENT_DESKTOP", 0);
    EXPECT_TRUE(waitUntil([&] { return changes.count() > before; }));
    EXPECT_FALSE(source->isWindowOnActiveSpace(w));
    setCardinal(x->root(), "_NET_CURRENT_DESKTOP", 1);
    EXPECT_TRUE(source->isWindowOnActiveSpace(w));
    setCardinal(w, "_NET_WM_DESKTOP", ActiveSpaceSource::kAllDesktops);
    setCardinal(x->root(), "_NET_CURRENT_DESKTOP", 3);
    EXPECT_TRUE(source->isWindowOnActiveSpace(w));
    setCardinal(w, "_NET_WM_DESKTOP", 1);
    EXPECT_FALSE(source->isWindowOnActiveSpace(w));
    manager.reset();
    EXPECT_TRUE(source->isWindowOnActiveSpace(w)) << "the manager went";
    x->destroy(w);
}
