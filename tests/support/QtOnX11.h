#pragma once
// Tests of Qt windows on the shared X display. A program that includes this runs Qt on X11 rather
// than offscreen, when there is a display and no platform was chosen; its fixtures skip elsewhere.

#include "tests/platform/desktop/X11TestSupport.h"

#include <QGuiApplication>
#include <QLatin1StringView>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tessivar::test {

namespace {
// Set before main makes the application object.
[[maybe_unused]] const bool qtOnX11 = [] {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();
} // namespace

// Qt's windows on the X display; skipped without one or where Qt runs on another platform.
class QtX11Test : public X11DisplayTest
{
protected:
    void SetUp() override
    {
        X11DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (QGuiApplication::platformName() != QLatin1StringView("xcb"))
            GTEST_SKIP() << "not on X11";
    }
};

// The same with openbox managing the windows for as long as the test runs; skipped when it does not
// start.
class QtX11WindowManagerTest : public QtX11Test
{
protected:
    void SetUp() override
    {
        QtX11Test::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        openbox = std::make_unique<Openbox>(*x);
        if (!openbox->start())
            GTEST_SKIP() << "openbox did not start";
    }
    void TearDown() override
    {
        openbox.reset();
        QtX11Test::TearDown();
    }

    std::unique_ptr<Openbox> openbox;
};

} // namespace tessivar::test
