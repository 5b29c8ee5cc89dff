#include "platform/ipc/FrontWindowAccess.h"

#include "platform/desktop/X11TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

using platform::ipc::FrontWindowAccess;
using platform::ipc::frontWindowAccess;
using tessivar::test::TestWindow;

namespace {

TEST(FrontWindowAccess, AWaylandSessionIsNeverEnough)
{
    for (const char* var : {"XDG_SESSION_TYPE", "WAYLAND_DISPLAY"}) {
        ::unsetenv("XDG_SESSION_TYPE");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv(var, std::string(var) == "XDG_SESSION_TYPE" ? "wayland" : "wayland-0", 1);
        EXPECT_EQ(frontWindowAccess(), FrontWindowAccess::WaylandSession) << var;
    }
}

TEST(FrontWindowAccess, NoDisplayIsSaid)
{
    ::unsetenv("XDG_SESSION_TYPE");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("DISPLAY");
    EXPECT_EQ(frontWindowAccess(), FrontWindowAccess::NoDisplay);
}

// A window manager stand-in: the check window and the root's list of what it supports.
class FrontWindowAccessX11 : public tessivar::test::X11DisplayTest
{
protected:
    void SetUp() override
    {
        ::unsetenv("XDG_SESSION_TYPE");
        ::unsetenv("WAYLAND_DISPLAY");
        X11DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        check = x->atom("_NET_SUPPORTING_WM_CHECK");
        supported = x->atom("_NET_SUPPORTED");
        savedCheck = x->property32(x->root(), check);
        savedSupported = x->property32(x->root(), supported);
    }
    void TearDown() override
    {
        if (x && x->ok()) {
            restore(check, savedCheck, XCB_ATOM_WINDOW);
            restore(supported, savedSupported, XCB_ATOM_ATOM);
            if (checkWindow)
                x->destroy(checkWindow);
        }
        X11DisplayTest::TearDown();
    }
    void restore(xcb_atom_t property, const QList<uint32_t>& values, xcb_atom_t type)
    {
        if (values.isEmpty())
            x->deleteProperty(x->root(), property);
        else
            x->setProperty(x->root(), property, type, 32,
                           QByteArray(reinterpret_cast<const char*>(values.constData()), values.size() * 4));
    }
    void announceWindowManager(const QList<QByteArray>& atoms)
    {
        TestWindow o;
        o.map = false;
        o.pid.reset();
        checkWindow = x->create(o);
        x->setWindows(checkWindow, check, {checkWindow});
        x->setWindows(x->root(), check, {checkWindow});
        QList<xcb_atom_t> list;
        for (const QByteArray& a : atoms)
            list.append(x->atom(a));
        x->setAtoms(x->root(), supported, list);
    }

    xcb_atom_t check = XCB_ATOM_NONE;
    xcb_atom_t supported = XCB_ATOM_NONE;
    QList<uint32_t> savedCheck;
    QList<uint32_t> savedSupported;
    xcb_window_t checkWindow = XCB_WINDOW_NONE;
};

TEST_F(FrontWindowAccessX11, TheWindowManagerMustReportTheActiveWindow)
{
    x->deleteProperty(x->root(), check);
    x->deleteProperty(x->root(), supported);
    EXPECT_EQ(frontWindowAccess(), FrontWindowAccess::NotReported);

    announceWindowManager({"_NET_WM_NAME", "_NET_ACTIVE_WINDOW"});
    EXPECT_EQ(frontWindowAccess(), FrontWindowAccess::Available);

    announceWindowManager({"_NET_WM_NAME"});
    EXPECT_EQ(frontWindowAccess(), FrontWindowAccess::NotReported);
}

TEST_F(FrontWindowAccessX11, ADeadWindowManagersLeftoversDoNotCount)
{
    announceWindowManager({"_NET_ACTIVE_WINDOW"});
    x->destroy(checkWindow);
    checkWindow = XCB_WINDOW_NONE;
    EXPECT_EQ(frontWindowAccess(), FrontWindowAccess::NotReported);
}

} // namespace
