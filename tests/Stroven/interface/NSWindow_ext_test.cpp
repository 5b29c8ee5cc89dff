#include "Stroven/interface/NSWindow_ext.h"

#include "platform/desktop/WindowManagerRequests.h"
#include "support/QtOnX11.h"

#include <QApplication>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace stroven;
using namespace tessivar::test;

namespace {

// Levels and activation are the window manager's business: these tests run on the X display.
class NSWindowExt : public QtX11WindowManagerTest
{
protected:
    static QStringList state(QWidget& w) { return platform::windowManagerState(quint32(w.winId())); }
};

} // namespace

TEST_F(NSWindowExt, LevelsSwitchEachOtherOffAndTheWindowStaysMapped)
{
    enum Op { Top, Bottom, Borderless };
    struct Step
    {
        Op op;
        int value;
    };
    struct Case
    {
        const char* what;
        QList<Step> steps;
        bool top, bottom, frameless;
    };
    const QList<Case> cases = {
        {"top", {{Top, 1}}, true, false, false},
        {"top then bottom off", {{Top, 1}, {Bottom, 0}}, false, false, false},
        {"2 counts as off", {{Top, 2}}, false, false, false},
        {"bottom", {{Bottom, 1}}, false, true, false},
        {"bottom then top", {{Bottom, 1}, {Top, 1}}, true, false, false},
        {"top then top off", {{Top, 1}, {Top, 0}}, false, false, false},
        {"borderless 0 and 2", {{Borderless, 0}, {Borderless, 2}}, false, false, false},
        {"borderless", {{Borderless, 1}}, false, false, true},
    };
    for (const bool shownFirst : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (shownFirst ? " (shown)" : " (before show)"));
            QWidget w;
            w.resize(120, 80);
            if (shownFirst) {
                w.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            }
            for (const Step& s : c.steps) {
                if (s.op == Top)
                    NSWindow_ext::setTopMost(&w, s.value);
                else if (s.op == Bottom)
                    NSWindow_ext::setBottomMost(&w, s.value);
                else
                    NSWindow_ext::setBorderless(&w, s.value);
            }
            w.show();
            EXPECT_EQ(NSWindow_ext::topMost(&w), c.top);
            EXPECT_EQ(NSWindow_ext::bottomMost(&w), c.bottom);
            EXPECT_EQ(NSWindow_ext::borderless(&w), c.frameless);
            const auto levelShown = [&] {
                const QStringList s = state(w);
                return s.contains(QStringLiteral("_NET_WM_STATE_ABOVE")) == c.top &&
                       s.contains(QStringLiteral("_NET_WM_STATE_BELOW")) == c.bottom;
            };
            EXPECT_TRUE(waitUntil(levelShown, 3000)) << state(w).join(u' ').toStdString();
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(state(w).contains(QStringLiteral("_NET_WM_STATE_HIDDEN")));
        }
    }
}

TEST_F(NSWindowExt, FadesActivationAndToggling)
{
    QWidget w;
    w.resize(120, 80);
    NSWindow_ext::makeKeyAndActivate(&w, nullptr);
    EXPECT_TRUE(waitUntil([&] { return w.isActiveWindow(); }));

    NSWindow_ext::fadeOut(&w, nullptr);
    EXPECT_TRUE(NSWindow_ext::isFading(&w));
    EXPECT_TRUE(waitUntil([&] { return !w.isVisible(); }, 3000));
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);

    // Shown again right after it was hidden, it still becomes the active window.
    NSWindow_ext::makeKeyAndActivate(&w, nullptr);
    EXPECT_TRUE(waitUntil([&] { return w.isActiveWindow(); }));
    // A fade-in during a fade-out wins: the window stays shown.
    NSWindow_ext::fadeOut(&w, nullptr);
    waitUntil([] { return false; }, 100);
    NSWindow_ext::fadeIn(&w, nullptr);
    waitUntil([] { return false; }, 600);
    EXPECT_TRUE(w.isVisible());
    EXPECT_DOUBLE_EQ(w.windowOpacity(), 1.0);
    EXPECT_FALSE(NSWindow_ext::isFading(&w));

    NSWindow_ext::toggleWindowShown(&w, nullptr);
    EXPECT_FALSE(w.isVisible());
    NSWindow_ext::toggleWindowShown(&w, nullptr);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(waitUntil([&] { return w.isActiveWindow(); }));

    NSWindow_ext::resignKeyAndOrderOut(&w, nullptr);
    EXPECT_FALSE(w.isVisible());
}
