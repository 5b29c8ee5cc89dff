#include "platform/ipc/TaskbarEntry.h"

#include "platform/desktop/X11TestSupport.h"

#include <gtest/gtest.h>

using tessivar::test::TestWindow;

namespace {

class TaskbarEntry : public tessivar::test::X11DisplayTest
{
};

TEST_F(TaskbarEntry, AnUnmappedWindowCarriesTheStateItself)
{
    TestWindow o;
    o.map = false;
    const xcb_window_t w = x->create(o);
    const xcb_atom_t state = x->atom("_NET_WM_STATE");
    const xcb_atom_t skip = x->atom("_NET_WM_STATE_SKIP_TASKBAR");
    const xcb_atom_t above = x->atom("_NET_WM_STATE_ABOVE");
    x->setAtoms(w, state, {above});

    // The library writes on its own connection, so the change shows up here a little later.
    const auto stateIs = [&](const QList<uint32_t>& expected) {
        return tessivar::test::waitUntil([&] { return x->property32(w, state) == expected; });
    };
    ASSERT_TRUE(platform::ipc::setWindowShowsInTaskbar(w, false));
    EXPECT_TRUE(stateIs({above, skip})) << "other states stay";
    ASSERT_TRUE(platform::ipc::setWindowShowsInTaskbar(w, false));
    EXPECT_TRUE(stateIs({above, skip})) << "never twice";

    ASSERT_TRUE(platform::ipc::setWindowShowsInTaskbar(w, true));
    EXPECT_TRUE(stateIs({above}));
    x->destroy(w);
}

TEST_F(TaskbarEntry, AMappedWindowAsksTheWindowManager)
{
    tessivar::test::Openbox openbox(*x);
    if (!openbox.start())
        GTEST_SKIP() << "openbox did not start";
    TestWindow o;
    o.name = QByteArray("taskbar test");
    const xcb_window_t w = x->create(o);
    const xcb_atom_t state = x->atom("_NET_WM_STATE");
    const xcb_atom_t skip = x->atom("_NET_WM_STATE_SKIP_TASKBAR");
    ASSERT_TRUE(tessivar::test::waitUntil(
        [&] { return x->property32(x->root(), x->atom("_NET_CLIENT_LIST")).contains(w); }));

    ASSERT_TRUE(platform::ipc::setWindowShowsInTaskbar(w, false));
    EXPECT_TRUE(tessivar::test::waitUntil([&] { return x->property32(w, state).contains(skip); }));
    ASSERT_TRUE(platform::ipc::setWindowShowsInTaskbar(w, true));
    EXPECT_TRUE(tessivar::test::waitUntil([&] { return !x->property32(w, state).contains(skip); }));
    x->destroy(w);
}

} // namespace
