// The desktop's windows as scripts see them: the front window with its properties, the window list,
// and bringing a window to the front.
#include "platform/scripting/DesktopWindows.h"

#include "platform/desktop/FakeWindowSystem.h"
#include "platform/desktop/WindowSystem.h"
#include "platform/scripting/DescriptorConversion.h"
#include "platform/scripting/Script.h"

#include "tests/platform/desktop/X11TestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;
using namespace tessivar::test;

namespace {

QVariant callHandler(Script& script, const char* name)
{
    return valueFromDescriptor(
        script.executeAppleEvent(subroutineEvent(QString::fromUtf8(name), Descriptor::list())));
}

WindowInfo fakeWindow(quint32 id, const char* title, int layer = 0)
{
    WindowInfo w;
    w.id = id;
    w.pid = 4242;
    w.title = QString::fromUtf8(title);
    w.hasName = true;
    w.layer = layer;
    w.resourceName = QStringLiteral("editor");
    w.resourceClass = QStringLiteral("Editor");
    return w;
}

class DesktopWindowsX11Test : public X11DisplayTest
{
protected:
    void TearDown() override
    {
        if (x && x->ok())
            x->deleteProperty(x->root(), x->atom("_NET_ACTIVE_WINDOW"));
        X11DisplayTest::TearDown();
    }

    xcb_window_t window(const QByteArray& title, const QByteArray& wmClass)
    {
        TestWindow o;
        o.netName = title;
        o.wmClass = wmClass;
        return x->create(o);
    }
};

} // namespace

TEST_F(DesktopWindowsX11Test, FrontWindowCarriesItsIdentityAndTextProperties)
{
    const xcb_window_t w = window("notes.txt \xe2\x80\x94 Editor", QByteArray("editor\0Editor\0", 14));
    x->setProperty(w, x->atom("_GTK_APPLICATION_ID"), x->atom("UTF8_STRING"), 8, "org.example.Editor");
    x->setProperty(w, x->atom("WM_WINDOW_ROLE"), XCB_ATOM_STRING, 8, QByteArray("main\0", 5));
    x->focus(w);

    const std::optional<FrontWindowInfo> front = desktopFrontWindowInfoProvider()->frontWindow();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->windowId, w);
    EXPECT_EQ(front->title, QString::fromUtf8("notes.txt \xe2\x80\x94 Editor"));
    EXPECT_EQ(front->pid, qint64(::getpid()));
    EXPECT_EQ(front->wmClass, QStringLiteral("Editor"));
    EXPECT_EQ(front->wmInstance, QStringLiteral("editor"));
    EXPECT_EQ(front->properties,
              (QVariantMap{{QStringLiteral("_GTK_APPLICATION_ID"), QStringLiteral("org.example.Editor")},
                           {QStringLiteral("WM_WINDOW_ROLE"), QStringLiteral("main")}}));

    // Read afresh: a new title is seen while the window stays in front.
    x->setProperty(w, x->atom("_NET_WM_NAME"), x->atom("UTF8_STRING"), 8, "other.txt");
    EXPECT_EQ(desktopFrontWindowInfoProvider()->frontWindow()->title, QStringLiteral("other.txt"));
    x->focus(XCB_INPUT_FOCUS_POINTER_ROOT);
    EXPECT_FALSE(desktopFrontWindowInfoProvider()->frontWindow());
}

TEST_F(DesktopWindowsX11Test, ActivatesListedWindowsWithoutWindowManager)
{
    const xcb_window_t back = window("back", QByteArray("a\0A\0", 4));
    const xcb_window_t front = window("front", QByteArray("b\0B\0", 4));
    x->focus(front);
    const std::shared_ptr<WindowListProvider> list = desktopWindowListProvider();
    const QList<FrontWindowInfo> windows = list->windows();
    EXPECT_TRUE(std::any_of(windows.cbegin(), windows.cend(), [&](const FrontWindowInfo& w) {
        return w.windowId == back && w.title == QStringLiteral("back") && w.wmClass == QStringLiteral("A");
    }));

    EXPECT_TRUE(list->activateWindow(back));
    x->sync();
    EXPECT_EQ(WindowSystem::shared().activeWindow(), back);
    EXPECT_FALSE(list->activateWindow(x->root()));
    EXPECT_FALSE(list->activateWindow(0x7ffffff));
}

TEST_F(DesktopWindowsX11Test, ActivationGoesThroughTheWindowManager)
{
    Openbox wm(*x);
    ASSERT_TRUE(wm.start());
    const xcb_window_t back = window("back", QByteArray("a\0A\0", 4));
    const xcb_window_t front = window("front", QByteArray("b\0B\0", 4));
    x->activate(front);
    ASSERT_TRUE(waitUntil([&] { return WindowSystem::shared().activeWindow() == front; }));

    EXPECT_TRUE(desktopWindowListProvider()->activateWindow(back));
    EXPECT_TRUE(waitUntil([&] { return WindowSystem::shared().activeWindow() == back; }));
}

TEST(DesktopWindows, FollowTheFakeWindowSystem)
{
    auto engine = std::make_unique<FakeWindowSystem>();
    FakeWindowSystem* fake = engine.get();
    fake->addWindow(fakeWindow(3, "panel", 1));
    fake->addWindow(fakeWindow(2, "b.txt - Editor"));
    fake->addWindow(fakeWindow(1, "a.txt - Editor"));
    fake->setActiveWindow(1);
    WindowSystem::setShared(std::move(engine));

    const std::optional<FrontWindowInfo> front = desktopFrontWindowInfoProvider()->frontWindow();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->title, QStringLiteral("a.txt - Editor"));
    EXPECT_EQ(front->pid, 4242);
    EXPECT_TRUE(front->properties.isEmpty());

    const QList<FrontWindowInfo> windows = desktopWindowListProvider()->windows();
    ASSERT_EQ(windows.size(), 2); // no panels
    EXPECT_EQ(windows.at(1).windowId, 2u);
    EXPECT_FALSE(desktopWindowListProvider()->activateWindow(3));
    EXPECT_TRUE(desktopWindowListProvider()->activateWindow(2));
    EXPECT_EQ(fake->activeWindow(), 2u);
    WindowSystem::setShared(nullptr);
}

TEST(DesktopWindows, InstallingKeepsProvidersAlreadySet)
{
    auto front = std::make_shared<FakeFrontWindowInfoProvider>();
    setFrontWindowInfoProvider(front);
    installDesktopWindowProviders();
    EXPECT_EQ(frontWindowInfoProvider(), front);
    EXPECT_EQ(windowListProvider(), desktopWindowListProvider());
    setFrontWindowInfoProvider(nullptr);
    installDesktopWindowProviders();
    EXPECT_EQ(frontWindowInfoProvider(), desktopFrontWindowInfoProvider());
}

TEST(DesktopWindows, ScriptsListWindowsAndBringOneToTheFront)
{
    Script script(QStringLiteral(
        "function titles() { return host.windows().map(w => w.title + ':' + w.wmClass + ':' + w.pid); }"
        "function raise() { const w = host.windows().find(w => w.title === 'b'); return "
        "host.activateWindow(w.windowId); }"
        "function raiseUnknown() { return host.activateWindow(99); }"
        "function raiseNonsense() { return [host.activateWindow('x'), host.activateWindow(-1), "
        "host.activateWindow()]; }"));
    EXPECT_EQ(callHandler(script, "titles"), QVariant());
    EXPECT_EQ(callHandler(script, "raiseUnknown"), QVariant(false));

    auto list = std::make_shared<FakeWindowListProvider>();
    FrontWindowInfo a, b;
    a.windowId = 1;
    a.title = QStringLiteral("a");
    a.wmClass = QStringLiteral("A");
    a.pid = 10;
    b.windowId = 2;
    b.title = QStringLiteral("b");
    b.wmClass = QStringLiteral("B");
    list->setWindows({a, b});
    setWindowListProvider(list);
    EXPECT_EQ(callHandler(script, "titles"),
              QVariant(QVariantList{QStringLiteral("a:A:10"), QStringLiteral("b:B:0")}));
    EXPECT_EQ(callHandler(script, "raise"), QVariant(true));
    EXPECT_EQ(list->activated(), QList<quint32>{2});
    EXPECT_EQ(list->windows().constFirst().windowId, 2u);
    EXPECT_EQ(callHandler(script, "raiseUnknown"), QVariant(false));
    EXPECT_EQ(callHandler(script, "raiseNonsense"), QVariant(QVariantList{false, false, false}));
    EXPECT_EQ(list->activated().size(), 1);
    setWindowListProvider(nullptr);
}
