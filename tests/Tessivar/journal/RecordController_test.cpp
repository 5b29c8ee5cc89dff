#include "Tessivar/journal/RecordController.h"

#include "DamagedStores.h"
#include "JournalTesting.h"
#include "RecorderTestHost.h"
#include "Tessivar/journal/JournalEntryCreator.h"
#include "Tessivar/journal/RecordingRules.h"
#include "support/LogCapture.h"

#include "Stroven/services/MYSystemEventsTracker.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/ActiveSpaceSource.h"
#include "platform/desktop/FakeFrontApplicationSource.h"
#include "platform/desktop/MenuTrackingSource.h"
#include "platform/desktop/ScreenCaptureRunner.h"
#include "platform/desktop/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <utime.h>

using namespace tessivar;
using namespace tessivar::test;
using platform::ManagedObject;

namespace {

platform::FrontApplication app(const QString& id, const QString& name)
{
    platform::FrontApplication a;
    a.applicationId = id;
    a.name = name;
    a.pid = 100 + id.size();
    a.windowId = 7;
    return a;
}

class RecorderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto front = std::make_unique<platform::FakeFrontApplicationSource>();
        frontSource = front.get();
        platform::FrontApplicationSource::setShared(std::move(front));
        plugin = std::make_shared<FakePlugin>([this] { return clock.now(); });
        recorder = std::make_unique<RecordController>(&host);
        recorder->setClock(&clock);
        recorder->setMenuTrackingSource(&menus);
        recorder->setActiveSpaceSource(&spaces);
        recorder->setScreenCaptureRunner(&capture);
        recorder->setPluginLookup([this](const QString& name) -> std::shared_ptr<stroven::MYPlugin> {
            lookups << name;
            return name == QLatin1String("CurrentCocoaApp") ? plugin : nullptr;
        });
        recorder->awakeFromNib();
        defaults().setBoolForKey(true, QStringLiteral("do_record"));
        setFront(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"));
        plugin->answer = {{QStringLiteral("CURRENT_PATH"), QStringLiteral("http://example.org/page")},
                          {QStringLiteral("APP_NAME"), QStringLiteral("Editor")},
                          {QStringLiteral("WIN_NAME"), QStringLiteral("Page")}};
    }
    void TearDown() override
    {
        recorder.reset();
        platform::FrontApplicationSource::setShared(nullptr);
    }

    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    void setFront(const QString& id, const QString& name) { frontSource->setFront(app(id, name)); }
    void switchTo(const QString& id, const QString& name)
    {
        setFront(id, name);
        recorder->applicationFocusDidChange(
            platform::Notification{QStringLiteral("applicationFocusDidChange"), {}, app(id, name).userInfo()});
    }
    void answer(const QString& path, const QString& appName = QStringLiteral("Editor"),
                const QString& title = QStringLiteral("Page"))
    {
        plugin->answer = {{QStringLiteral("CURRENT_PATH"), path},
                          {QStringLiteral("APP_NAME"), appName},
                          {QStringLiteral("WIN_NAME"), title}};
    }
    // A pass for the front application now, as the timer's debounced entry makes it.
    ManagedObject* automaticPass()
    {
        recorder->recordJournalAsImportantWithFlags(frontSource->current()->applicationId, false,
                                                    RecordController::Automatic);
        return lastEntry();
    }
    ManagedObject* lastEntry()
    {
        const QString recid = recorder->lastRecord().value(QStringLiteral("_rectid")).toString();
        for (ManagedObject* e : host.entries())
            if (e->valueForKey(QStringLiteral("recid")).toString() == recid)
                return e;
        return nullptr;
    }
    // Time passes with no front window, so the 30 s timer finds nothing to record meanwhile.
    void idle(double seconds)
    {
        const std::optional<platform::FrontApplication> front = frontSource->current();
        frontSource->setFront(std::nullopt);
        clock.advance(seconds);
        frontSource->setFront(front);
    }
    qint64 stare(ManagedObject* e) { return e->valueForKey(QStringLiteral("stare_count")).toLongLong(); }

    platform::VirtualClock clock;
    TestHost host;
    platform::FakeMenuTrackingSource menus;
    platform::FakeActiveSpaceSource spaces;
    platform::FakeScreenCaptureRunner capture;
    platform::FakeFrontApplicationSource* frontSource = nullptr;
    std::shared_ptr<FakePlugin> plugin;
    QStringList lookups;
    std::unique_ptr<RecordController> recorder;
};

} // namespace

// Timing: debounce, timer ticks, menus.

TEST_F(RecorderTest, SwitchesInARowMakeOnePassFourSecondsAfterTheLast)
{
    const double start = clock.now();
    switchTo(QStringLiteral("org.example.A"), QStringLiteral("A"));
    clock.advance(1);
    switchTo(QStringLiteral("org.example.B"), QStringLiteral("B"));
    clock.advance(1);
    switchTo(QStringLiteral("org.example.C"), QStringLiteral("C"));
    EXPECT_EQ(host.shared.value(QStringLiteral("app_id")), QStringLiteral("org.example.C"));
    EXPECT_EQ(host.shared.value(QStringLiteral("last_app_id")), QStringLiteral("org.example.C"));
    EXPECT_EQ(host.shared.value(QStringLiteral("top10_app_id")), QStringLiteral("org.example.C"));
    EXPECT_EQ(host.shared.value(QStringLiteral("app_name")), QStringLiteral("C"));
    clock.advance(3.9);
    EXPECT_TRUE(plugin->calls.isEmpty());
    clock.advance(0.2);
    ASSERT_EQ(plugin->calls.size(), 1);
    EXPECT_DOUBLE_EQ(plugin->times[0], start + 2 + 4);
    // The application's own plug-in first, then the fallback; the call is automatic, not manual.
    EXPECT_EQ(lookups, (QStringList{QStringLiteral("org.example.C"), QStringLiteral("CurrentCocoaApp")}));
    EXPECT_EQ(plugin->calls[0].first, QStringLiteral("selected_files"));
    EXPECT_EQ(plugin->calls[0].second,
              (QVariantMap{{QStringLiteral("IS_IMPORTANT"), 0}, {QStringLiteral("IS_MANUAL"), 0}}));
    EXPECT_FALSE(recorder->hasPendingRecording());
    clock.advance(20);
    EXPECT_EQ(plugin->calls.size(), 1);
}

TEST_F(RecorderTest, TrackerDeliversSwitchesToTheRecorder)
{
    stroven::MYSystemEventsTracker tracker;
    tracker.setDelegate(recorder.get());
    setFront(QStringLiteral("org.example.Viewer"), QStringLiteral("Viewer"));
    EXPECT_EQ(host.shared.value(QStringLiteral("app_id")), QStringLiteral("org.example.Viewer"));
    clock.advance(4);
    ASSERT_EQ(plugin->calls.size(), 1);
    EXPECT_EQ(lookups.first(), QStringLiteral("org.example.Viewer"));
    EXPECT_EQ(host.entries().size(), 1);
}

TEST_F(RecorderTest, SwitchToASystemApplicationClearsTheFrontAndCancelsThePass)
{
    switchTo(QStringLiteral("org.example.A"), QStringLiteral("A"));
    switchTo(QStringLiteral("org.system.desktop"), QStringLiteral("Desktop"));
    EXPECT_FALSE(host.shared.contains(QStringLiteral("app_id")));
    EXPECT_FALSE(host.shared.contains(QStringLiteral("app_name")));
    switchTo(QStringLiteral("org.example.A"), QStringLiteral("A"));
    switchTo(QStringLiteral("org.example.X"), QStringLiteral("(null)"));
    clock.advance(10);
    EXPECT_TRUE(plugin->calls.isEmpty());
}

TEST_F(RecorderTest, TimerTickRunsOnlyTenSecondsAfterTheLastPass)
{
    recorder->recordJournalNow();
    ASSERT_EQ(plugin->calls.size(), 1);
    EXPECT_EQ(plugin->calls[0].second.value(QStringLiteral("IS_MANUAL")), 1);
    clock.advance(9);
    recorder->timerDidTimedout();
    clock.advance(0.5);
    EXPECT_EQ(plugin->calls.size(), 1);
    clock.advance(0.5); // 10 s after the command
    recorder->timerDidTimedout();
    clock.advance(0.1);
    EXPECT_EQ(plugin->calls.size(), 2);

    // The 30 s timer made at start-up ticks by itself.
    const int before = int(plugin->calls.size());
    clock.advance(31);
    EXPECT_GT(plugin->calls.size(), before);
}

TEST_F(RecorderTest, EventCountDeltaIsTakenBetweenTicksOfTheSameApplication)
{
    switchTo(QStringLiteral("org.example.Editor"), QStringLiteral("Editor"));
    host.eventCount = 100;
    clock.advance(15); // the switch's pass ran at 4 s
    recorder->timerDidTimedout(); // the switch took 0 as the count
    EXPECT_EQ(recorder->lastEventCountDelta(), 100);
    host.eventCount = 30100;
    clock.advance(11);
    recorder->timerDidTimedout();
    EXPECT_EQ(recorder->lastEventCountDelta(), 30000);
    // Another application in the shared context: the delta keeps its value.
    host.shared.insert(QStringLiteral("app_id"), QStringLiteral("org.example.Other"));
    host.eventCount = 90000;
    clock.advance(11);
    recorder->timerDidTimedout();
    EXPECT_EQ(recorder->lastEventCountDelta(), 30000);
}

TEST_F(RecorderTest, OpenMenuPostponesThePassInSevenSecondSteps)
{
    const double start = clock.now();
    switchTo(QStringLiteral("org.example.A"), QStringLiteral("A"));
    menus.openForeignMenu();
    EXPECT_TRUE(recorder->deferRecording());
    clock.advance(4 + 7 + 6.9);
    EXPECT_TRUE(plugin->calls.isEmpty());
    recorder->timerDidTimedout(); // ticks do nothing meanwhile
    EXPECT_TRUE(recorder->hasPendingRecording());
    menus.closeForeignMenu();
    EXPECT_FALSE(recorder->deferRecording());
    clock.advance(0.2);
    ASSERT_EQ(plugin->calls.size(), 1);
    EXPECT_DOUBLE_EQ(plugin->times[0], start + 4 + 7 + 7);
}

TEST_F(RecorderTest, ActiveSpaceChangeCancelsThePendingPassAndUpdatesTheStatus)
{
    switchTo(QStringLiteral("org.example.A"), QStringLiteral("A"));
    spaces.setCurrentDesktop(2u);
    EXPECT_EQ(host.statusUpdates, 1);
    clock.advance(5);
    EXPECT_TRUE(plugin->calls.isEmpty());
}

// Which passes record.

TEST_F(RecorderTest, PauseStopsAutomaticPassesButNotCommands)
{
    defaults().setBoolForKey(true, QStringLiteral("is_paused"));
    defaults().setBoolForKey(false, QStringLiteral("do_record"));
    switchTo(QStringLiteral("org.example.A"), QStringLiteral("A"));
    clock.advance(5);
    clock.advance(31);
    EXPECT_TRUE(plugin->calls.isEmpty());
    EXPECT_TRUE(host.entries().isEmpty());

    recorder->recordJournalNow();
    ASSERT_EQ(host.entries().size(), 1);
    ASSERT_EQ(host.notices.size(), 1);
    const QString recid = host.entries().first()->valueForKey(QStringLiteral("recid")).toString();
    EXPECT_EQ(host.notices[0], (QStringList{QStringLiteral("Page recorded"),
                                            QStringLiteral("click on this notification to change record's properties"),
                                            recid}));
}

TEST_F(RecorderTest, WithRecordingOffAutomaticPassesOnlyPublishTheDocument)
{
    defaults().setBoolForKey(false, QStringLiteral("do_record"));
    automaticPass();
    EXPECT_TRUE(host.entries().isEmpty());
    EXPECT_TRUE(host.notices.isEmpty());
    EXPECT_EQ(host.shared.value(QStringLiteral("url_path")), QStringLiteral("http://example.org/page"));
    // The screenshot and note commands record, with their own ids.
    recorder->recordScreenShot();
    EXPECT_EQ(host.entries().size(), 1);
    EXPECT_EQ(lookups.last(), QStringLiteral("CurrentCocoaApp"));
    EXPECT_TRUE(lookups.contains(QStringLiteral("TakeScreenShot")));
    EXPECT_EQ(host.notices.size(), 1);
}

TEST_F(RecorderTest, RefreshPublishesTheDocumentAndMakesNoEntry)
{
    host.shared.insert(QStringLiteral("top10_app_id"), QStringLiteral("org.example.Top"));
    host.sharedWrites.clear();
    recorder->refreshJournalContext();
    EXPECT_TRUE(host.entries().isEmpty());
    EXPECT_EQ(host.shared.value(QStringLiteral("url_path")), QStringLiteral("http://example.org/page"));
    EXPECT_EQ(host.sharedWrites, (QStringList{QStringLiteral("url_path"), QStringLiteral("top10_app_id")}));
    EXPECT_EQ(host.shared.value(QStringLiteral("top10_app_id")), QStringLiteral("org.example.Top"));

    // A plug-in with no answer clears the document.
    plugin->answer.clear();
    recorder->refreshJournalContext();
    EXPECT_FALSE(host.shared.contains(QStringLiteral("url_path")));
}

TEST_F(RecorderTest, NeverRecordRulesStopAutomaticPassesOnly)
{
    struct Case
    {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"system path", [this] { answer(QStringLiteral("/usr/share/doc/x.txt")); }},
        {"user rule", [] { defaults().setObjectForKey(QStringLiteral("win_name CONTAINS 'Secret'"), QStringLiteral("ignore_rule")); }},
        {"journal rule", [this] { host.config.insert(QStringLiteral("ignore_rule"), QStringLiteral("app_name == 'Editor'")); }},
        {"this space only", [this] {
             host.config.insert(QStringLiteral("this_space_only"), 1);
             host.windowId = 99;
             spaces.setWindowDesktop(99, 1u);
             spaces.setCurrentDesktop(0u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.reset();
        host.config.clear();
        defaults().removeObjectForKey(QStringLiteral("ignore_rule"));
        answer(QStringLiteral("http://example.org/Secret"), QStringLiteral("Editor"), QStringLiteral("Secret page"));
        c.arrange();
        automaticPass();
        EXPECT_TRUE(host.entries().isEmpty());
        recorder->recordNote(); // flags 2 as well
        EXPECT_TRUE(host.entries().isEmpty());
        recorder->recordJournalNow();
        EXPECT_EQ(host.entries().size(), 1);
    }
    // On the journal's own desktop the space rule lets it through.
    host.reset();
    spaces.setCurrentDesktop(1u);
    automaticPass();
    EXPECT_EQ(host.entries().size(), 1);
}

TEST_F(RecorderTest, IgnoredContextsLeaveTheRecentStacksAlone)
{
    QTemporaryDir dir;
    host.config.insert(QStringLiteral("ignore_rule"), QStringLiteral("win_name == 'Private'"));
    answer(dir.filePath(QStringLiteral("private.txt")), QStringLiteral("Editor"), QStringLiteral("Private"));
    automaticPass();
    EXPECT_TRUE(recorder->fileStack().isEmpty());
    EXPECT_TRUE(recorder->dirStack().isEmpty());
    EXPECT_TRUE(recorder->lastRecord().isEmpty());
    EXPECT_EQ(host.linkFileCalls, 0);
}

// The recording context and the stacks.

TEST_F(RecorderTest, ContextNormalisesTheAnswer)
{
    plugin->answer = {{QStringLiteral("CURRENT_PATH"), QStringLiteral(" ~/a b.txt\n")},
                      {QStringLiteral("APP_NAME"), QStringLiteral("\tEditor ")},
                      {QStringLiteral("WIN_NAME"), QStringLiteral(" a b.txt ")},
                      {QStringLiteral("TEXT_CONTENT"), QStringLiteral("  body\n")}};
    clock.advance(0.75);
    automaticPass();
    QVariantMap c = recorder->lastRecord();
    EXPECT_EQ(c.value(QStringLiteral("url_path")),
              QString(QStringLiteral("file://localhost") + QDir::homePath() + QStringLiteral("/a%20b.txt")));
    EXPECT_EQ(c.value(QStringLiteral("app_name")), QStringLiteral("Editor"));
    EXPECT_EQ(c.value(QStringLiteral("win_name")), QStringLiteral("a b.txt"));
    EXPECT_EQ(c.value(QStringLiteral("text_content")), QStringLiteral("  body\n"));
    EXPECT_EQ(c.value(QStringLiteral("app_id")), QStringLiteral("org.example.Editor"));
    EXPECT_EQ(c.value(QStringLiteral("timestamp")), QString::number(qint64(clock.now()) * 1000));

    plugin->answer = {{QStringLiteral("CURRENT_PATH"), QStringLiteral("http://x/y#")}};
    recorder->recordJournalNow();
    c = recorder->lastRecord();
    EXPECT_EQ(c.value(QStringLiteral("url_path")), QStringLiteral("http://x/y"));
    EXPECT_FALSE(c.contains(QStringLiteral("app_name")));
    EXPECT_FALSE(c.contains(QStringLiteral("win_name")));
}

TEST_F(RecorderTest, RecentStacksKeepTheirBounds)
{
    QTemporaryDir dir;
    // 17 distinct files in 17 folders: the first file goes, every folder stays.
    for (int i = 0; i < 17; ++i) {
        const QString folder = dir.filePath(QStringLiteral("f%1").arg(i));
        QDir().mkpath(folder);
        answer(QString(folder + QStringLiteral("/doc.txt")));
        recorder->recordJournalNow();
    }
    ASSERT_EQ(recorder->fileStack().size(), 16);
    EXPECT_EQ(recorder->fileStack().first(), dir.filePath(QStringLiteral("f1/doc.txt")));
    EXPECT_EQ(recorder->dirStack().size(), 17);
    // A file seen again does not move.
    answer(dir.filePath(QStringLiteral("f5/doc.txt")));
    recorder->recordJournalNow();
    EXPECT_EQ(recorder->fileStack().indexOf(dir.filePath(QStringLiteral("f5/doc.txt"))), 4);

    // Plain folders: up to 24; folders of files counted up to now are trimmed only by a folder add.
    for (int i = 17; i < 25; ++i) {
        const QString folder = dir.filePath(QStringLiteral("f%1").arg(i));
        QDir().mkpath(folder);
        answer(folder);
        recorder->recordJournalNow();
        EXPECT_LE(recorder->dirStack().size(), 24);
    }
    EXPECT_EQ(recorder->dirStack().size(), 24);
    EXPECT_EQ(recorder->dirStack().first(), dir.filePath(QStringLiteral("f1")));
    EXPECT_EQ(recorder->dirStack().last(), dir.filePath(QStringLiteral("f24")));
    // The stacks are stored after each pass.
    EXPECT_EQ(defaults().arrayForKey(QStringLiteral("recent_directories")).size(), 24);
    EXPECT_EQ(defaults().arrayForKey(QStringLiteral("recent_files")).size(), 16);

    // A new recorder starts from the stored stacks.
    RecordController again(&host);
    again.setClock(&clock);
    again.setMenuTrackingSource(&menus);
    again.setActiveSpaceSource(&spaces);
    again.awakeFromNib();
    EXPECT_EQ(again.fileStack(), recorder->fileStack());
    EXPECT_EQ(again.dirStack(), recorder->dirStack());
}

// The merge.

TEST_F(RecorderTest, SamePageMergesWithinTheWindowAndNotAfter)
{
    ManagedObject* first = automaticPass();
    ASSERT_TRUE(first);
    const QDateTime firstEnd = first->valueForKey(QStringLiteral("end_date")).toDateTime();
    idle(10);
    recorder->setLastEventCountDelta(9999);
    EXPECT_EQ(automaticPass(), first);
    EXPECT_EQ(host.entries().size(), 1);
    EXPECT_EQ(stare(first), 2);
    EXPECT_EQ(first->valueForKey(QStringLiteral("end_date")).toDateTime(), firstEnd.addSecs(10));
    EXPECT_EQ(first->valueForKey(QStringLiteral("start_date")).toDateTime(), firstEnd);

    idle(7201);
    ManagedObject* second = automaticPass();
    EXPECT_NE(second, first);
    EXPECT_EQ(host.entries().size(), 2);
    EXPECT_EQ(stare(second), 1);
}

TEST_F(RecorderTest, EverySpellingOfAPlaceMergesIntoTheFormTheEntryStores)
{
    QTemporaryDir dir;
    const QString support = dir.filePath(QStringLiteral("Diary"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    const QString supportURL = fileURLTextForPath(support);
    const struct
    {
        QStringList answers; // seen one after the other, 10 s apart
        QString stored;
    } cases[] = {
        // Inside the support folder: the "./" form, whichever way the file URL is written.
        {{support + QStringLiteral("/Notes/a b.rtf"), QStringLiteral("file://") + support + QStringLiteral("/Notes/a%20b.rtf"),
          supportURL + QStringLiteral("/Notes/a%20b.rtf")},
         QStringLiteral("./Notes/a%20b.rtf")},
        // A folder with and without its trailing "/".
        {{elsewhere + u'/', QStringLiteral("file://") + elsewhere + u'/', elsewhere},
         fileURLTextForPath(elsewhere)},
        {{QStringLiteral("file:///") + elsewhere.mid(1) + QStringLiteral("/x.txt"), elsewhere + QStringLiteral("/x.txt")},
         fileURLTextForPath(elsewhere + QStringLiteral("/x.txt"))},
        // The support folder's own neighbour is not inside it.
        {{support + QStringLiteral("ish/y.txt")}, fileURLTextForPath(support + QStringLiteral("ish/y.txt"))},
        {{QStringLiteral("https://example.org/a/")}, QStringLiteral("https://example.org/a/")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        host.reset();
        host.context->setUserInfoValue(kJournalSupportKey, support);
        ManagedObject* first = nullptr;
        for (const QString& seen : c.answers) {
            SCOPED_TRACE(seen.toStdString());
            answer(seen);
            idle(10);
            ManagedObject* e = automaticPass();
            ASSERT_TRUE(e);
            if (!first)
                first = e;
            EXPECT_EQ(e, first) << "merged";
            EXPECT_EQ(e->valueForKey(QStringLiteral("url_path")).toString(), c.stored);
            EXPECT_EQ(recorder->lastRecord().value(QStringLiteral("url_path")).toString(), c.stored)
                << "the context holds what the entry stores";
        }
        EXPECT_EQ(host.entries().size(), 1);
        EXPECT_EQ(stare(first), c.answers.size());
    }
}

TEST_F(RecorderTest, ControlCharactersFromOtherProgramsAreNotStored)
{
    plugin->answer = {{QStringLiteral("CURRENT_PATH"), QStringLiteral("http://example.org/log")},
                      {QStringLiteral("APP_NAME"), QString::fromUtf8("Ter\x07minal")},
                      {QStringLiteral("WIN_NAME"), QString::fromUtf8("\xff\x01" "build\tlog \x1b" "[0m\x7f")}};
    ManagedObject* e = automaticPass();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->valueForKey(QStringLiteral("win_name")).toString(), QString::fromUtf8("\xef\xbf\xbd" "build\tlog [0m\x7f"))
        << "the tab stays";
    EXPECT_EQ(e->valueForKey(QStringLiteral("app_name")).toString(), QStringLiteral("Terminal"));
}

TEST_F(RecorderTest, BusynessGrowsByTheEventDeltaAndNeverShrinks)
{
    const struct
    {
        qint64 delta;
        qint64 added;
    } cases[] = {{25000, 3}, {9999, 1}, {-15000, 0}, {-25000, 0}, {-1000000, 0}, {100000, 11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delta);
        host.reset();
        recorder->setLastEventCountDelta(0);
        ManagedObject* e = automaticPass();
        e->setValueForKey(QStringLiteral("stare_count"), 5);
        recorder->setLastEventCountDelta(c.delta);
        idle(10);
        ASSERT_EQ(automaticPass(), e);
        EXPECT_EQ(stare(e), 5 + c.added);
    }
}

TEST_F(RecorderTest, OtherApplicationsMergeOnlyIntoFinderAndRecordEntries)
{
    answer(QStringLiteral("file:///tmp/shared.txt"), QStringLiteral("Alpha"));
    ManagedObject* alpha = automaticPass();
    idle(300);
    setFront(QStringLiteral("org.example.Beta"), QStringLiteral("Beta"));
    answer(QStringLiteral("file:///tmp/shared.txt"), QStringLiteral("Beta"));
    ManagedObject* beta = automaticPass();
    EXPECT_NE(beta, alpha);
    EXPECT_EQ(stare(alpha), 1);

    for (const char* generic : {"Finder", "Record"}) {
        host.reset();
        answer(QStringLiteral("file:///tmp/doc.txt"), QString::fromLatin1(generic));
        ManagedObject* e = automaticPass();
        e->setValueForKey(QStringLiteral("app_id"), QStringLiteral("generic.id"));
        idle(60);
        answer(QStringLiteral("file:///tmp/doc.txt"), QStringLiteral("Beta"));
        EXPECT_EQ(automaticPass(), e) << generic;
        EXPECT_EQ(e->valueForKey(QStringLiteral("app_name")), QStringLiteral("Beta"));
        EXPECT_EQ(e->valueForKey(QStringLiteral("app_id")), QStringLiteral("org.example.Beta"));
        EXPECT_EQ(stare(e), 2);
    }
}

TEST_F(RecorderTest, HandMadeAndSnapshotPassesAlwaysMakeNewEntries)
{
    ManagedObject* old = automaticPass();
    idle(10);
    recorder->addToJournalNow();
    ManagedObject* made = lastEntry();
    ASSERT_NE(made, old);
    EXPECT_EQ(made->valueForKey(QStringLiteral("type")).toInt(), 20);
    EXPECT_EQ(stare(old), 1);
    // Nothing merges into a hand-made entry: the next pass finds the old one.
    idle(10);
    EXPECT_EQ(automaticPass(), old);
    EXPECT_EQ(stare(made), 1);

    // Snapshot of a file: the entry points at the copy and keeps the original.
    QTemporaryDir dir;
    host.snapshotCopy = dir.path();
    host.config = {{QStringLiteral("take_screenshots"), true}, {QStringLiteral("take_screenshots_files"), true}};
    answer(QStringLiteral("file:///tmp/report.txt"));
    recorder->recordJournalAndSnapshotNow();
    ManagedObject* snap = lastEntry();
    const QString recid = snap->valueForKey(QStringLiteral("recid")).toString();
    EXPECT_EQ(snap->valueForKey(QStringLiteral("app_name")), QStringLiteral("Snapshot"));
    EXPECT_EQ(snap->valueForKey(QStringLiteral("win_name")), QStringLiteral("report.txt"));
    EXPECT_EQ(snap->valueForKey(QStringLiteral("url_shapshotpath")), QStringLiteral("file://localhost/tmp/report.txt"));
    EXPECT_EQ(snap->valueForKey(QStringLiteral("url_path")), fileURLTextForPath(dir.filePath(recid)));
    EXPECT_TRUE(host.screenshots.isEmpty());

    // A copy that failed keeps the observed document, takes no screenshot and says so.
    host.snapshotCopy.clear();
    LogCapture log;
    recorder->recordJournalAndSnapshotNow();
    snap = lastEntry();
    EXPECT_EQ(snap->valueForKey(QStringLiteral("url_path")), QStringLiteral("file://localhost/tmp/report.txt"));
    EXPECT_EQ(snap->valueForKey(QStringLiteral("app_name")), QStringLiteral("Editor"));
    EXPECT_TRUE(host.screenshots.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("no snapshot copy")));
}

TEST_F(RecorderTest, MergeFillsAnEmptyTitleOnly)
{
    answer(QStringLiteral("http://example.org/t"), QStringLiteral("Editor"), QString());
    ManagedObject* e = automaticPass();
    EXPECT_EQ(e->valueForKey(QStringLiteral("win_name")).toString(), QString());
    idle(10);
    answer(QStringLiteral("http://example.org/t"), QStringLiteral("Editor"), QStringLiteral("First"));
    automaticPass();
    EXPECT_EQ(e->valueForKey(QStringLiteral("win_name")), QStringLiteral("First"));
    idle(10);
    answer(QStringLiteral("http://example.org/t"), QStringLiteral("Editor"), QStringLiteral("Second"));
    automaticPass();
    EXPECT_EQ(e->valueForKey(QStringLiteral("win_name")), QStringLiteral("First"));
}

TEST_F(RecorderTest, ScreenshotDecisionFollowsTheJournalSettings)
{
    const QString file = QStringLiteral("file://localhost/tmp/a.txt");
    const QString web = QStringLiteral("http://example.org/");
    const QString relative = QStringLiteral("./notes/a.rtf");
    struct Case
    {
        QVariantMap config;
        QString url;
        bool shot, full;
    };
    const QVariantMap filesOn{{QStringLiteral("take_screenshots"), true}, {QStringLiteral("take_screenshots_files"), true},
                              {QStringLiteral("take_screenshots_files_full"), true}};
    const QVariantMap webOn{{QStringLiteral("take_screenshots"), true}, {QStringLiteral("take_screenshots_web"), true}};
    QVariantMap masterOff = filesOn;
    masterOff.insert(QStringLiteral("take_screenshots"), false);
    const Case cases[] = {
        {{}, file, false, false},       {filesOn, file, true, true},   {filesOn, web, false, false},
        {webOn, web, true, false},      {webOn, relative, true, false}, {webOn, file, false, false},
        {masterOff, file, false, true},
    };
    for (const Case& c : cases) {
        host.config = c.config;
        EXPECT_EQ(recorder->takeScreenshotForURL(c.url), c.shot) << c.url.toStdString();
        EXPECT_EQ(recorder->takeFullScreenshotForURL(c.url), c.full) << c.url.toStdString();
    }

    // Taken on the new entry and again on every merge; skipped for applications the user excluded.
    host.config = webOn;
    ManagedObject* e = automaticPass();
    idle(10);
    automaticPass();
    const QString recid = e->valueForKey(QStringLiteral("recid")).toString();
    EXPECT_EQ(host.screenshots, (QStringList{recid + QStringLiteral(":square"), recid + QStringLiteral(":square")}));
    defaults().setObjectForKey(QVariantMap{{QStringLiteral("org.example.Editor"), 1}}, QStringLiteral("SCREENSHOT_IGNORE"));
    idle(10);
    automaticPass();
    EXPECT_EQ(host.screenshots.size(), 2);
}

TEST_F(RecorderTest, TextGoesToTheIndexWithItsUrlElseTheFileAlone)
{
    plugin->answer = {{QStringLiteral("CURRENT_PATH"), QStringLiteral("http://example.org/p")},
                      {QStringLiteral("TEXT_CONTENT"), QStringLiteral("page words")}};
    automaticPass();
    ASSERT_EQ(host.indexedTexts.size(), 1);
    EXPECT_EQ(host.indexedTexts[0].first, QStringLiteral("page words"));
    EXPECT_EQ(host.indexedTexts[0].second, QUrl(QStringLiteral("http://example.org/p")));

    answer(QStringLiteral("/tmp/file.txt"));
    automaticPass();
    EXPECT_EQ(host.indexedUrls, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/file.txt"))}));
    // Neither a web page without text nor a "./" document without text is indexed.
    answer(QStringLiteral("http://example.org/q"));
    automaticPass();
    answer(QStringLiteral("./notes/a.rtf"));
    automaticPass();
    // Nor a text without a URL: all such texts would share one key and replace each other.
    for (const char* words : {"first window", "second window"}) {
        plugin->answer = {{QStringLiteral("APP_NAME"), QStringLiteral("Terminal")},
                          {QStringLiteral("TEXT_CONTENT"), QString::fromLatin1(words)}};
        automaticPass();
    }
    EXPECT_EQ(host.indexedTexts.size(), 1);
    EXPECT_EQ(host.indexedUrls.size(), 1);
}

TEST_F(RecorderTest, AFileChangedAfterItWasSeenMarksItsEntry)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draft.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one");
    f.close();
    struct utimbuf old{1700000000, 1700000000};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &old), 0);
    answer(path);
    ManagedObject* e = automaticPass();
    EXPECT_EQ(e->valueForKey(QStringLiteral("url_mdate")).toDateTime().toSecsSinceEpoch(), 1700000000);
    EXPECT_FALSE(e->valueForKey(QStringLiteral("url_modified")).toBool());

    struct utimbuf later{1700000500, 1700000500};
    ASSERT_EQ(utime(QFile::encodeName(path).constData(), &later), 0);
    answer(QStringLiteral("http://example.org/elsewhere"));
    idle(10);
    automaticPass();
    EXPECT_TRUE(e->valueForKey(QStringLiteral("url_modified")).toBool());
    EXPECT_EQ(e->valueForKey(QStringLiteral("url_mdate")).toDateTime().toSecsSinceEpoch(), 1700000500);
}

TEST_F(RecorderTest, RelationsAreCountedBetweenDifferentEntries)
{
    defaults().setBoolForKey(true, QStringLiteral("do_record_relations"));
    ManagedObject* a = automaticPass();
    idle(10);
    automaticPass(); // the same entry: no relation
    answer(QStringLiteral("http://example.org/other"));
    idle(10);
    recorder->recordJournalNow();
    ManagedObject* b = lastEntry();
    EXPECT_EQ(host.relations, (QStringList{QStringLiteral("%1>%2:0").arg(a->valueForKey(QStringLiteral("recid")).toString(),
                                                                         b->valueForKey(QStringLiteral("recid")).toString())}));
    EXPECT_EQ(recorder->lastRecordID(), b->valueForKey(QStringLiteral("recid")).toString());
}

TEST_F(RecorderTest, WithoutAJournalNothingIsMadeAndThePassGoesOn)
{
    host.hasJournal = false;
    LogCapture log;
    answer(QStringLiteral("/tmp/seen.txt"));
    automaticPass();
    EXPECT_TRUE(log.contains(QStringLiteral("no default journal")));
    EXPECT_EQ(recorder->fileStack(), QStringList{QStringLiteral("/tmp/seen.txt")});
    EXPECT_EQ(host.linkFileCalls, 1);
    EXPECT_FALSE(recorder->lastRecord().contains(QStringLiteral("_rectid")));
}

TEST_F(RecorderTest, AJournalWhoseEntriesCannotBeReadTakesNothingAndThePassGoesOn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Damaged.tessivar"));
    ASSERT_TRUE(writeStoreWithEntries(path) && damageEntryTable(path));
    // Opened without reading it whole, as before the open checked: the damage shows at the first fetch.
    host.context = std::make_unique<platform::ObjectContext>(journalModel());
    ASSERT_TRUE(host.context->setPersistentStore(platform::SqliteStore::open(path, journalModel())));
    LogCapture log;
    for (int flags : {RecordController::Automatic, RecordController::Manual, RecordController::HandMade}) {
        SCOPED_TRACE(flags);
        recorder->recordJournalAsImportantWithFlags(QStringLiteral("org.example.Editor"), true, flags);
        EXPECT_FALSE(recorder->lastRecord().contains(QStringLiteral("_rectid")));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("database disk image is malformed")));
    EXPECT_FALSE(host.context->hasChanges());
    EXPECT_EQ(host.linkFileCalls, 3) << "the rest of each pass ran";
}

TEST_F(RecorderTest, LinkToTheFrontWindowNeedsAContext)
{
    EXPECT_TRUE(recorder->recordAsVovuzorad());
    ASSERT_EQ(host.links.size(), 1);
    EXPECT_EQ(host.links[0].value(QStringLiteral("url_path")), QStringLiteral("http://example.org/page"));
    EXPECT_FALSE(host.links[0].value(QStringLiteral("recid")).toString().isEmpty());
    EXPECT_EQ(host.notices.last(), (QStringList{QStringLiteral("VovuzOrad add to clipboard"), QStringLiteral("Page")}));

    plugin->answer.clear();
    LogCapture log;
    EXPECT_FALSE(recorder->recordAsVovuzorad());
    EXPECT_EQ(host.links.size(), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("no context...")));
    frontSource->setFront(std::nullopt);
    EXPECT_FALSE(recorder->recordAsVovuzorad());
}

TEST_F(RecorderTest, EntryImageIsCapturedInteractivelyAndReset)
{
    QTemporaryDir dir;
    host.imagesFolder = dir.filePath(QStringLiteral("Images/ab"));
    ManagedObject* e = automaticPass();
    const QString own = recorder->ownImagePath(e);
    EXPECT_TRUE(own.endsWith(QString(e->valueForKey(QStringLiteral("recid")).toString() + QStringLiteral("_mine.png"))));
    EXPECT_EQ(recorder->recordScreenShotForItem(e), QString());
    EXPECT_EQ(capture.captured, QStringList{own});
    EXPECT_TRUE(QFileInfo(own).isFile());
    EXPECT_TRUE(recorder->resetScreenShotForItem(e));
    EXPECT_FALSE(QFileInfo(own).exists());
    EXPECT_FALSE(recorder->resetScreenShotForItem(e));
    capture.fail = true;
    EXPECT_FALSE(recorder->recordScreenShotForItem(e).isEmpty());
}

namespace {

// A capture runner that does something while the capture runs, as the user would.
struct BusyCaptureRunner : platform::FakeScreenCaptureRunner
{
    std::function<void()> during;
    Result capture(const QString& filePath) override
    {
        if (during)
            during();
        return FakeScreenCaptureRunner::capture(filePath);
    }
};

} // namespace

TEST_F(RecorderTest, EntryImageAndTheEntryPanelNeverCaptureAtOnce)
{
    QTemporaryDir dir;
    host.imagesFolder = dir.filePath(QStringLiteral("Images/ab"));
    ManagedObject* e = automaticPass();
    tessivar::test::TestJournal journal;
    JournalEntryCreator panel;
    auto panelRunner = std::make_unique<platform::FakeScreenCaptureRunner>();
    platform::FakeScreenCaptureRunner* panelCaptures = panelRunner.get();
    panel.setScreenCaptureRunner(std::move(panelRunner));
    QSignalSpy done(&panel, &JournalEntryCreator::captureFinished);

    // While the panel captures (its windows away, its capture on the way), the command is refused.
    panel.createScreenshotInContext(journal.context.get());
    ASSERT_TRUE(panel.capturing());
    {
        LogCapture log;
        EXPECT_EQ(recorder->recordScreenShotForItem(e), QStringLiteral("A screen capture is already running."));
        EXPECT_TRUE(log.contains(QStringLiteral("entry image refused: a capture is running")));
    }
    EXPECT_TRUE(capture.captured.isEmpty());
    ASSERT_TRUE(done.wait(3000));
    EXPECT_EQ(panelCaptures->captured.size(), 1);

    // And while the command captures, the panel takes no new capture or entry.
    BusyCaptureRunner busy;
    tessivar::test::TestJournal other;
    busy.during = [&] {
        panel.createScreenshotInContext(other.context.get());
        panel.createEntryInContext(other.context.get());
    };
    recorder->setScreenCaptureRunner(&busy);
    EXPECT_EQ(recorder->recordScreenShotForItem(e), QString());
    EXPECT_EQ(busy.captured.size(), 1);
    EXPECT_FALSE(panel.capturing());
    EXPECT_NE(panel.managedObjectContext(), other.context.get());
    EXPECT_EQ(panelCaptures->captured.size(), 1);
    // Both ends released the capture: the panel captures again.
    panel.createScreenshotInContext(journal.context.get());
    EXPECT_TRUE(panel.capturing());
    ASSERT_TRUE(done.wait(3000));
    EXPECT_EQ(panelCaptures->captured.size(), 2);
}
