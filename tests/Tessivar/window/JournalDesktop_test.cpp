// The journal window on the test display under openbox: whether it is on the desktop the user looks
// at, and recording that keeps to that desktop when the journal says so.
#include "JournalWindowFixture.h"

#include "Tessivar/journal/JournalRecorderHost.h"
#include "Tessivar/journal/RecordController.h"
#include "platform/desktop/ActiveSpaceSource.h"
#include "platform/desktop/FakeFrontApplicationSource.h"
#include "platform/desktop/MenuTrackingSource.h"
#include "platform/desktop/VirtualClock.h"
#include "platform/desktop/WindowManagerRequests.h"
#include "tests/Tessivar/journal/RecorderTestHost.h"
#include "tests/platform/desktop/X11TestSupport.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

using namespace tessivar;
using namespace tessivar::test;

namespace {

const bool useX11 = [] {
    if (!qEnvironmentVariableIsEmpty("DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

class JournalDesktop : public WindowFixture
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "no X display";
        if (QGuiApplication::platformName() != QLatin1StringView("xcb"))
            GTEST_SKIP() << "not on X11";
        lock = std::make_unique<X11DisplayLock>();
        x = std::make_unique<X11TestClient>();
        ASSERT_TRUE(x->ok());
        openbox = std::make_unique<Openbox>(*x);
        if (!openbox->start())
            GTEST_SKIP() << "openbox did not start";
        WindowFixture::SetUp();
    }
    void TearDown() override
    {
        WindowFixture::TearDown();
        openbox.reset();
        if (x && x->ok())
            x->focus(XCB_INPUT_FOCUS_POINTER_ROOT);
    }

    // Asks the window manager to put the window on a desktop, as a pager would, and waits for it.
    bool moveToDesktop(xcb_window_t w, quint32 desktop)
    {
        xcb_client_message_event_t event;
        std::memset(&event, 0, sizeof event);
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = w;
        event.type = x->atom("_NET_WM_DESKTOP");
        event.data.data32[0] = desktop;
        event.data.data32[1] = 2;
        xcb_send_event(x->c(), 0, x->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&event));
        x->sync();
        return waitUntil([&] { return x->property32(w, x->atom("_NET_WM_DESKTOP")) == QList<uint32_t>{desktop}; });
    }

    std::unique_ptr<X11DisplayLock> lock;
    std::unique_ptr<X11TestClient> x;
    std::unique_ptr<Openbox> openbox;
};

TEST_F(JournalDesktop, ARecordingPassWhileTheWindowIsOnAnotherDesktopSkipsAJournalThatKeepsToItsDesktop)
{
    JournalDocument* doc = mainWindow();
    ASSERT_NE(doc, nullptr);
    doc->parentWindow()->show();
    const auto w = xcb_window_t(doc->parentWindow()->winId());
    const xcb_atom_t desktopAtom = x->atom("_NET_WM_DESKTOP");
    ASSERT_TRUE(waitUntil([&] { return !x->property32(w, desktopAtom).isEmpty(); }, 10000))
        << "openbox did not manage the journal window";
    const QList<uint32_t> count = x->property32(x->root(), x->atom("_NET_NUMBER_OF_DESKTOPS"));
    ASSERT_FALSE(count.isEmpty());
    ASSERT_GE(count.constFirst(), 2u);
    const quint32 here = x->property32(x->root(), x->atom("_NET_CURRENT_DESKTOP")).value(0);
    const quint32 elsewhere = here == 0 ? 1 : 0;

    // The recorder as the program wires it, with a front window it is told about.
    JournalRecorderHost host;
    documents->connectRecorderHost(host);
    host.hooks.updateStatus = [this] { delegate->updateStatus(); };
    platform::VirtualClock clock;
    platform::FakeMenuTrackingSource menus;
    auto front = std::make_unique<platform::FakeFrontApplicationSource>();
    platform::FrontApplication app;
    app.applicationId = QStringLiteral("org.example.Editor");
    app.name = QStringLiteral("Editor");
    front->setFront(app);
    platform::FrontApplicationSource::setShared(std::move(front));
    auto plugin = std::make_shared<FakePlugin>();
    RecordController recorder(&host);
    recorder.setClock(&clock);
    recorder.setMenuTrackingSource(&menus);
    recorder.setActiveSpaceSource(documents->activeSpaceSource());
    recorder.setPluginLookup([plugin](const QString&) { return plugin; });
    recorder.awakeFromNib();
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBoolForKey(true, QStringLiteral("do_record"));
    doc->makeDefaultJournal();
    doc->config()->setValueForKey(QStringLiteral("this_space_only"), true);

    const auto entries = [this] {
        return store->managedObjectContext()->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))->size();
    };
    const auto pass = [&](const char* path) {
        plugin->answer = {{QStringLiteral("CURRENT_PATH"), QString::fromLatin1(path)},
                          {QStringLiteral("APP_NAME"), QStringLiteral("Editor")}};
        recorder.recordJournal(app.applicationId);
    };
    JournalHandle* handle = documents->handleFor(store);
    const qint64 before = entries();
    EXPECT_TRUE(handle->isWindowOnActiveDesktop());
    pass("/srv/here.txt");
    EXPECT_EQ(entries(), before + 1) << "the window is on the desktop shown";

    ASSERT_TRUE(moveToDesktop(w, elsewhere));
    EXPECT_FALSE(handle->isWindowOnActiveDesktop());
    delegate->updateStatus();
    EXPECT_EQ(delegate->statusImageName(), QStringLiteral("pause"));
    pass("/srv/elsewhere.txt");
    EXPECT_EQ(entries(), before + 1) << "nothing is recorded while the window is elsewhere";

    // The setting decides, not the desktop alone.
    doc->config()->setValueForKey(QStringLiteral("this_space_only"), false);
    pass("/srv/setting-off.txt");
    EXPECT_EQ(entries(), before + 2);
    doc->config()->setValueForKey(QStringLiteral("this_space_only"), true);

    // On every desktop is on this one too.
    ASSERT_TRUE(moveToDesktop(w, platform::ActiveSpaceSource::kAllDesktops));
    EXPECT_TRUE(handle->isWindowOnActiveDesktop());
    delegate->updateStatus();
    EXPECT_EQ(delegate->statusImageName(), QStringLiteral("recording"));
    pass("/srv/everywhere.txt");
    EXPECT_EQ(entries(), before + 3);

    platform::FrontApplicationSource::setShared(nullptr);
    defaults.removeObjectForKey(QStringLiteral("do_record"));
}

// What the fade asks of the window manager when a compositor shows it: out of the taskbar and pager.
TEST_F(JournalDesktop, AFadedWindowLeavesTheTaskbarAndThePager)
{
    QWidget* window = mainWindow()->parentWindow();
    window->show();
    const auto w = quint32(window->winId());
    ASSERT_TRUE(waitUntil([&] { return !x->property32(w, x->atom("_NET_WM_DESKTOP")).isEmpty(); }, 10000));
    const auto skips = [&](bool on) {
        return waitUntil([&] {
            const QStringList state = platform::windowManagerState(w);
            return state.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")) == on &&
                   state.contains(QStringLiteral("_NET_WM_STATE_SKIP_PAGER")) == on;
        });
    };
    ASSERT_TRUE(platform::setWindowSkipsTaskbarAndPager(w, true));
    EXPECT_TRUE(skips(true)) << platform::windowManagerState(w).join(u' ').toStdString();
    ASSERT_TRUE(platform::setWindowSkipsTaskbarAndPager(w, false));
    EXPECT_TRUE(skips(false)) << platform::windowManagerState(w).join(u' ').toStdString();
    EXPECT_FALSE(platform::setWindowSkipsTaskbarAndPager(0, true));
}

} // namespace
