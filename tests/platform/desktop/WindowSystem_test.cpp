#include "platform/desktop/FakeWindowSystem.h"
#include "platform/desktop/WindowSystem.h"
#include "platform/desktop/X11Connection_p.h"

#include "tests/platform/desktop/X11TestSupport.h"

#include <QObject>

#include <xcb/composite.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using namespace platform;
using namespace tessivar::test;

namespace {

std::optional<WindowInfo> find(const QList<WindowInfo>& list, xcb_window_t id, qsizetype* index = nullptr)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).id == id) {
            if (index)
                *index = i;
            return list.at(i);
        }
    }
    return std::nullopt;
}

class X11WindowSystemTest : public X11DisplayTest
{
protected:
    void SetUp() override
    {
        X11DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ws = WindowSystem::create(WindowSystem::Backend::X11);
        ASSERT_TRUE(ws->isAvailable());
    }

    std::unique_ptr<WindowSystem> ws;
};

TEST_F(X11WindowSystemTest, ListsWindowsFrontToBackWithTheirProperties)
{
    TestWindow back;
    back.rect = QRect(30, 40, 200, 100);
    back.name = QByteArray("caf\xe9 latin");
    back.wmClass = QByteArray("editor\0Editor\0", 14);
    const xcb_window_t a = x->create(back);

    TestWindow front;
    front.rect = QRect(60, 70, 120, 90);
    front.border = 4;
    front.name = QByteArray("old name");
    front.netName = QByteArray("Caf\xc3\xa9 \xe2\x80\x94 notes.txt");
    const xcb_window_t b = x->create(front);

    TestWindow unnamed;
    unnamed.map = false;
    const xcb_window_t c = x->create(unnamed);

    const QList<WindowInfo> list = ws->windows();
    qsizetype ia = -1, ib = -1, ic = -1;
    const auto wa = find(list, a, &ia), wb = find(list, b, &ib), wc = find(list, c, &ic);
    ASSERT_TRUE(wa && wb && wc);
    EXPECT_LT(ic, ib); // made last, so in front
    EXPECT_LT(ib, ia);

    EXPECT_EQ(wa->title, QString::fromUtf8("caf\xc3\xa9 latin"));
    EXPECT_EQ(wa->bounds, QRect(30, 40, 200, 100));
    EXPECT_EQ(wa->resourceName, QStringLiteral("editor"));
    EXPECT_EQ(wa->resourceClass, QStringLiteral("Editor"));
    EXPECT_EQ(wa->pid, qint64(getpid()));
    EXPECT_TRUE(wa->onScreen);
    EXPECT_EQ(wa->layer, 0);

    // _NET_WM_NAME wins over WM_NAME; the border is not part of the window's area.
    EXPECT_EQ(wb->title, QString::fromUtf8("Caf\xc3\xa9 \xe2\x80\x94 notes.txt"));
    EXPECT_TRUE(wb->hasName);
    EXPECT_EQ(wb->bounds, QRect(64, 74, 120, 90));

    EXPECT_FALSE(wc->hasName);
    EXPECT_FALSE(wc->onScreen);

    x->destroy(a);
    EXPECT_FALSE(ws->window(a));
    EXPECT_FALSE(find(ws->windows(), a));
}

TEST_F(X11WindowSystemTest, OwnerComesFromThePidPropertyElseTheServer)
{
    TestWindow o;
    o.name = QByteArray("w");
    o.pid = 1;
    const xcb_window_t claimed = x->create(o);
    o.pid.reset();
    const xcb_window_t silent = x->create(o);

    EXPECT_EQ(ws->window(claimed)->pid, 1);
    // The test's own connection made the window, so the server names this process.
    EXPECT_EQ(ws->window(silent)->pid, qint64(getpid()));
}

TEST_F(X11WindowSystemTest, LayersAndVisibility)
{
    struct Case
    {
        const char* what;
        QList<QByteArray> types;
        bool overrideRedirect;
        int layer; // -1: left out of the list
    };
    const Case cases[] = {
        {"untyped", {}, false, 0},
        {"normal", {"_NET_WM_WINDOW_TYPE_NORMAL"}, false, 0},
        {"dialog", {"_NET_WM_WINDOW_TYPE_DIALOG"}, false, 0},
        {"unknown type first", {"_TESSIVAR_UNKNOWN_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"}, false, 0},
        {"palette", {"_NET_WM_WINDOW_TYPE_UTILITY"}, false, 1},
        {"palette before normal", {"_NET_WM_WINDOW_TYPE_UTILITY", "_NET_WM_WINDOW_TYPE_NORMAL"}, false, 1},
        {"dock", {"_NET_WM_WINDOW_TYPE_DOCK"}, false, 1},
        {"popup menu", {}, true, 1},
        {"desktop", {"_NET_WM_WINDOW_TYPE_DESKTOP"}, false, -1},
    };
    for (const Case& k : cases) {
        TestWindow o;
        o.name = QByteArray(k.what);
        o.types = k.types;
        o.overrideRedirect = k.overrideRedirect;
        const xcb_window_t w = x->create(o);
        const auto info = find(ws->windows(), w);
        if (k.layer < 0) {
            EXPECT_FALSE(info) << k.what;
        } else {
            ASSERT_TRUE(info) << k.what;
            EXPECT_EQ(info->layer, k.layer) << k.what;
        }
    }

    TestWindow o;
    o.name = QByteArray("minimised");
    const xcb_window_t hidden = x->create(o);
    EXPECT_TRUE(ws->window(hidden)->onScreen);
    x->setAtoms(hidden, x->atom("_NET_WM_STATE"), {x->atom("_NET_WM_STATE_HIDDEN")});
    EXPECT_FALSE(ws->window(hidden)->onScreen);

    // A mapped child of an unmapped window is not on screen either.
    o.map = false;
    const xcb_window_t parent = x->create(o);
    o.map = true;
    o.parent = parent;
    const xcb_window_t child = x->create(o);
    EXPECT_FALSE(ws->window(child)->onScreen);
}

TEST_F(X11WindowSystemTest, ActiveWindowIsTheFocusWithoutWindowManager)
{
    TestWindow o;
    o.name = QByteArray("a");
    const xcb_window_t a = x->create(o);
    o.rect = QRect(10, 10, 50, 50);
    o.parent = a;
    const xcb_window_t inner = x->create(o);

    x->focus(a);
    EXPECT_EQ(ws->activeWindow(), a);
    EXPECT_EQ(ws->frontProcessId(), qint64(getpid()));
    x->focus(inner); // focus inside a window counts for the top-level window
    EXPECT_EQ(ws->activeWindow(), a);
    x->focus(XCB_INPUT_FOCUS_POINTER_ROOT);
    EXPECT_EQ(ws->activeWindow(), 0u);
    EXPECT_EQ(ws->frontProcessId(), -1);
}

TEST_F(X11WindowSystemTest, WindowManagerPropertiesWinWhenAnnounced)
{
    TestWindow o;
    o.name = QByteArray("w");
    const xcb_window_t a = x->create(o);
    const xcb_window_t b = x->create(o); // b above a in the server's stacking
    x->focus(b);
    PretendedWindowManager wm(*x);

    // The manager's stacking list (bottom first) decides the order, and its active window the front.
    x->setWindows(x->root(), x->atom("_NET_CLIENT_LIST_STACKING"), {b, a});
    wm.setActive(a);
    const QList<WindowInfo> list = ws->windows();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0).id, a);
    EXPECT_EQ(list.at(1).id, b);
    EXPECT_EQ(ws->activeWindow(), a);

    // After the last window closed the property can still name it.
    x->destroy(a);
    EXPECT_EQ(ws->activeWindow(), 0u);
    wm.setActive(XCB_WINDOW_NONE);
    EXPECT_EQ(ws->activeWindow(), 0u);
}

TEST_F(X11WindowSystemTest, ImageOfTheWindowAlone)
{
    TestWindow o;
    o.rect = QRect(200, 200, 120, 80);
    o.color = 0x3366cc;
    o.border = 6;
    const xcb_window_t w = x->create(o);

    const QImage image = ws->windowImage(w);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(120, 80)); // the border is left out
    EXPECT_EQ(image.pixel(0, 0), 0xff3366ccu);
    EXPECT_EQ(image.pixel(119, 79), 0xff3366ccu);

    // Only the part inside the screen can be read without a compositor.
    o.rect = QRect(-50, 10, 120, 80);
    o.border = 0;
    const xcb_window_t partly = x->create(o);
    EXPECT_EQ(ws->windowImage(partly).size(), QSize(70, 80));

    x->unmap(w);
    EXPECT_TRUE(ws->windowImage(w).isNull());
    x->destroy(w);
    EXPECT_TRUE(ws->windowImage(w).isNull());
    EXPECT_TRUE(ws->windowImage(0).isNull());
}

TEST_F(X11WindowSystemTest, CompositorKeepsCoveredWindows)
{
    auto* connection = detail::X11Connection::shared();
    if (!connection->hasComposite())
        GTEST_SKIP() << "no Composite extension";
    // The smallest compositing manager: own the selection and let the server keep windows off screen.
    TestWindow o;
    o.map = false;
    o.pid.reset();
    const xcb_window_t owner = x->create(o);
    const QByteArray selection = "_NET_WM_CM_S" + QByteArray::number(x->screenNumber());
    xcb_set_selection_owner(x->c(), owner, x->atom(selection), XCB_CURRENT_TIME);
    xcb_composite_redirect_subwindows(x->c(), x->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    x->sync();
    ASSERT_TRUE(connection->compositorRunning());

    o.rect = QRect(300, 300, 100, 100);
    o.color = 0xcc0000;
    o.map = true;
    const xcb_window_t covered = x->create(o);
    o.rect = QRect(280, 280, 200, 200);
    o.color = 0x0000cc;
    x->create(o);

    const QImage image = ws->windowImage(covered);
    ASSERT_EQ(image.size(), QSize(100, 100));
    EXPECT_EQ(image.pixel(50, 50), 0xffcc0000u);
    // Parts outside the screen are kept too.
    o.rect = QRect(-40, 600, 100, 100);
    o.color = 0x00cc00;
    const QImage outside = ws->windowImage(x->create(o));
    ASSERT_EQ(outside.size(), QSize(100, 100));
    EXPECT_EQ(outside.pixel(0, 50), 0xff00cc00u);

    xcb_composite_unredirect_subwindows(x->c(), x->root(), XCB_COMPOSITE_REDIRECT_AUTOMATIC);
    xcb_set_selection_owner(x->c(), XCB_WINDOW_NONE, x->atom(selection), XCB_CURRENT_TIME);
    x->sync();
}

TEST_F(X11WindowSystemTest, UnderOpenboxTheClientIsSeenNotTheFrame)
{
    Openbox wm(*x);
    ASSERT_TRUE(wm.start());
    auto* connection = detail::X11Connection::shared();
    ASSERT_TRUE(connection->windowManagerRunning());

    TestWindow o;
    o.name = QByteArray("back");
    o.rect = QRect(100, 100, 300, 200);
    o.color = 0x00aa00;
    const xcb_window_t back = x->create(o);
    o.name = QByteArray("front");
    o.rect = QRect(500, 300, 240, 160);
    o.color = 0xaa00aa;
    const xcb_window_t front = x->create(o);
    x->activate(front);
    ASSERT_TRUE(waitUntil([&] { return ws->activeWindow() == front; }));

    const QList<WindowInfo> list = ws->windows();
    qsizetype ib = -1, ifr = -1;
    const auto wb = find(list, back, &ib), wf = find(list, front, &ifr);
    ASSERT_TRUE(wb && wf);
    EXPECT_LT(ifr, ib);
    EXPECT_EQ(wf->bounds.size(), QSize(240, 160));
    EXPECT_TRUE(wf->onScreen);

    const QImage image = ws->windowImage(front);
    ASSERT_EQ(image.size(), wf->bounds.size());
    EXPECT_EQ(image.pixel(0, 0), 0xffaa00aau); // no frame pixels at the edge
    EXPECT_EQ(image.pixel(239, 159), 0xffaa00aau);

    x->iconify(front);
    ASSERT_TRUE(waitUntil([&] {
        const auto w = ws->window(front);
        return w && !w->onScreen;
    }));
    EXPECT_TRUE(ws->windowImage(front).isNull());
}

TEST_F(X11WindowSystemTest, ListenersGetRootEventsUntilTheirContextGoes)
{
    auto* connection = detail::X11Connection::shared();
    const xcb_atom_t probe = x->atom("_TESSIVAR_TEST_PROBE");
    int seen = 0;
    auto context = std::make_unique<QObject>();
    connection->addListener(connection->root(), XCB_EVENT_MASK_PROPERTY_CHANGE, context.get(),
                            [&](const xcb_generic_event_t* e) {
                                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                                    return;
                                if (reinterpret_cast<const xcb_property_notify_event_t*>(e)->atom == probe)
                                    ++seen;
                            });
    x->setProperty(x->root(), probe, XCB_ATOM_STRING, 8, "1");
    ASSERT_TRUE(waitUntil([&] { return seen == 1; }));

    // A round trip of our own reads the event into xcb's queue, out of the socket notifier's sight;
    // it must still arrive once the event loop is about to sleep.
    x->setProperty(x->root(), probe, XCB_ATOM_STRING, 8, "2");
    EXPECT_TRUE(connection->windowExists(connection->root()));
    ASSERT_TRUE(waitUntil([&] { return seen == 2; }));

    const int before = connection->listenerCount();
    context.reset();
    EXPECT_EQ(connection->listenerCount(), before - 1);
    x->deleteProperty(x->root(), probe);
    EXPECT_FALSE(waitUntil([&] { return seen > 2; }, 200));
}

TEST(WindowSystem, FactoryFollowsTheEnvironment)
{
    setenv("TESSIVAR_WINDOW_SYSTEM", "fake", 1);
    EXPECT_TRUE(dynamic_cast<FakeWindowSystem*>(WindowSystem::create().get()));
    setenv("TESSIVAR_WINDOW_SYSTEM", "x11", 1);
    EXPECT_FALSE(dynamic_cast<FakeWindowSystem*>(WindowSystem::create().get()));
    unsetenv("TESSIVAR_WINDOW_SYSTEM");
    EXPECT_TRUE(dynamic_cast<FakeWindowSystem*>(WindowSystem::create(WindowSystem::Backend::Fake).get()));

    auto fake = std::make_unique<FakeWindowSystem>();
    FakeWindowSystem* f = fake.get();
    WindowSystem::setShared(std::move(fake));
    EXPECT_EQ(&WindowSystem::shared(), f);
    WindowSystem::setShared(nullptr);
}

} // namespace
