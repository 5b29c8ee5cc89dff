// On the test display with a window manager: the panel's levels as the window manager records them,
// and a recorded window title raised again through the bundle's window plug-in.
#include "Tessivar/journal/AppExecutor.h"
#include "Tessivar/journal/Top10PanelController.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/services/MYPluginController.h"
#include "platform/desktop/WindowManagerRequests.h"
#include "support/QtOnX11.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tessivar;
using namespace tessivar::test;

namespace {

using Top10Display = QtX11WindowManagerTest;

TEST_F(Top10Display, FloatingPinnedAndNormalAreTheWindowManagersState)
{
    stroven::MYGlobalContext globalContext;
    globalContext.awakeFromNib();
    Top10PanelController controller;
    controller.context = [] { return static_cast<platform::ObjectContext*>(nullptr); };
    controller.awakeFromNib();
    controller.showTop10Panel();
    QWidget* panel = controller.panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const auto state = [panel] { return platform::windowManagerState(quint32(panel->winId())); };
    const auto levelIs = [&](bool above, bool below) {
        return waitUntil([&] {
            const QStringList s = state();
            return s.contains(QStringLiteral("_NET_WM_STATE_ABOVE")) == above &&
                   s.contains(QStringLiteral("_NET_WM_STATE_BELOW")) == below;
        }, 3000);
    };
    controller.floatAbove();
    EXPECT_TRUE(levelIs(true, false)) << state().join(u' ').toStdString();
    controller.pinToDesktop();
    EXPECT_TRUE(levelIs(false, true)) << state().join(u' ').toStdString();
    controller.normalWindow();
    EXPECT_TRUE(levelIs(false, false)) << state().join(u' ').toStdString();
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(Top10Display, ARecordedTitleRaisesItsWindowThroughTheWindowPlugIn)
{
    QTemporaryDir user;
    stroven::GlobalEnv::setValue(QStringLiteral("APP_SUPPORT_PLUGINS"), user.path());
    stroven::MYPluginController plugins;
    plugins.loadPlugins();
    ASSERT_TRUE(plugins.pluginForName(QStringLiteral("OpenCocoaApp")));
    TestWindow shown;
    shown.netName = QByteArray("Quarterly Report — Draft");
    shown.wmClass = QByteArray("featherpad\0FeatherPad\0", 22);
    const xcb_window_t target = x->create(shown);
    TestWindow other;
    other.netName = QByteArray("Something Else");
    const xcb_window_t front = x->create(other);
    const xcb_atom_t active = x->atom("_NET_ACTIVE_WINDOW");
    x->activate(front);
    ASSERT_TRUE(waitUntil([&] { return x->property32(x->root(), active).value(0) == front; }));

    AppExecutor executor;
    executor.pluginController = &plugins;
    executor.openURL(QStringLiteral("title:%20Quarterly%20Report%20%E2%80%94%20Draft "), QStringLiteral("featherpad"));
    EXPECT_TRUE(waitUntil([&] { return x->property32(x->root(), active).value(0) == target; }));
    x->destroy(target);
    x->destroy(front);
}

} // namespace
