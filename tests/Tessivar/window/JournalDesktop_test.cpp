// The journal window on the test display under openbox: whether it is on the desktop the user looks
// at, and recording that keeps to that desktop when the journal says so.
#include "JournalWindowFixture.h"

#include "Tessivar/journal/JournalRecorderHost.h"
#include "platform/desktop/ActiveSpaceSource.h"
#include "platform/desktop/WindowManagerRequests.h"
#include "tests/Tessivar/journal/EditorInFront.h"
#include "support/QtOnX11.h"

#include <cstring>

using namespace tessivar;
using namespace tessivar::test;

namespace {

class JournalDesktop : public WindowFixtureOn<QtX11WindowManagerTest>
{
protected:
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
    EditorInFront editor(&host, documents->activeSpaceSource());
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBoolForKey(true, QStringLiteral("do_record"));
    doc->makeDefaultJournal();
    doc->config()->setValueForKey(QStringLiteral("this_space_only"), true);

    const auto entries = [this] {
        return store->managedObjectContext()->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))->size();
    };
    const auto pass = [&](const char* path) {
        editor.plugin->answer = {{QStringLiteral("CURRENT_PATH"), QString::fromLatin1(path)},
                                 {QStringLiteral("APP_NAME"), QStringLiteral("Editor")}};
        editor.recorder.recordJournal(editor.app.applicationId);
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
