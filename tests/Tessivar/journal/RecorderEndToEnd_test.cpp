// The recorder's whole road on the test display: a window comes to the front (the test writes
// _NET_ACTIVE_WINDOW itself), the built-in plug-ins find its document, and 4 s later the current
// journal has an entry for it, the shared context names it and the journal's full-text index finds
// a word of it. Browser pages are found by their address in the browser's history.
#include "Tessivar/journal/JournalRecorderHost.h"
#include "Tessivar/journal/RecordController.h"

#include "Stroven/SearchEngine/MYSearchEngine.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/services/MYPluginController.h"
#include "Stroven/services/MYSystemEventsTracker.h"
#include "Tessivar/journal/JournalDocumentHost.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/RecordingRules.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/ActiveSpaceSource.h"
#include "platform/desktop/FrontApplicationSource.h"
#include "platform/desktop/MenuTrackingSource.h"
#include "platform/desktop/X11TestSupport.h"
#include "platform/documents/DocumentTesting.h"

#include "support/BrowserHistoryTesting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

using namespace tessivar;
using namespace tessivar::test;

namespace {

class Hits : public QObject, public stroven::MYFileSearchDelegate
{
public:
    void fileSearchReturnedResult(QObject*, const QList<stroven::MYFoundItem>& result) override
    {
        for (const stroven::MYFoundItem& item : result)
            urls << item.url();
    }
    QList<QUrl> urls;
};

// A journal, the recorder and what feeds it, recording whatever window the test puts in front.
class RecorderRoadTest : public X11DisplayTest
{
protected:
    void SetUp() override
    {
        X11DisplayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        fakeDialogs();
        fakePanels();
        JournalDocumentStore::registerDocumentType(controller);
        const QString store = createJournalAt(dir.filePath(QStringLiteral("J")));
        ASSERT_FALSE(store.isEmpty());
        journal = static_cast<JournalDocumentStore*>(
            controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(store), false));
        ASSERT_NE(journal, nullptr);
        ASSERT_NE(journal->searchEngine(), nullptr);
        JournalDocumentHost::instance().setCurrentJournal(journal);

        // Outside /tmp (where the test's home is too): /tmp is a system location, never recorded
        // automatically.
        docs = std::make_unique<QTemporaryDir>(QStringLiteral("/srv/tessivar-recorder-XXXXXX"));
        if (!docs->isValid())
            GTEST_SKIP() << "no folder outside the system locations to write to";

        shared = std::make_unique<stroven::MYGlobalContext>();
        shared->awakeFromNib();
        platform::FrontApplicationSource::setShared(
            platform::FrontApplicationSource::create(platform::FrontApplicationSource::Backend::X11));
        wm = std::make_unique<PretendedWindowManager>(*x);
        wm->setActive(XCB_WINDOW_NONE);

        host.hooks.journalContext = [this] { return journal->managedObjectContext(); };
        host.hooks.addURLToIndex = [this](const QUrl& url) { journal->addURLToIndex(url); };
        host.hooks.addStringToIndex = [this](const QString& text, const QUrl& url) {
            journal->addStringToIndexWithURL(text, url);
        };
        plugins = std::make_unique<stroven::MYPluginController>();
        recorder = std::make_unique<RecordController>(&host);
        recorder->setPluginController(plugins.get());
        recorder->setMenuTrackingSource(&menus);
        recorder->setActiveSpaceSource(&spaces);
        recorder->awakeFromNib();
        tracker = std::make_unique<stroven::MYSystemEventsTracker>();
        tracker->setDelegate(recorder.get());
        platform::UserDefaults::standard().setBoolForKey(true, QStringLiteral("do_record"));
    }

    void TearDown() override
    {
        if (tracker)
            tracker->setDelegate(nullptr);
        JournalDocumentHost::instance().setCurrentJournal(nullptr);
        platform::FrontApplicationSource::setShared(nullptr);
        X11DisplayTest::TearDown();
    }

    QString writeDocument(const char* name, const QByteArray& contents)
    {
        const QString path = docs->filePath(QString::fromUtf8(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contents);
        return path;
    }

    QList<platform::ManagedObject*> entries() const
    {
        return journal->managedObjectContext()
            ->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))
            .value_or(QList<platform::ManagedObject*>());
    }

    // Waits for the entry of that url_path and checks that the index finds the word in its file.
    void expectRecordedAndIndexed(const QString& doc, const char* word, int waitMs = 10000)
    {
        const QString expected = fileURLTextForPath(doc);
        const auto recorded = [&] {
            for (platform::ManagedObject* e : entries()) {
                if (e->valueForKey(QStringLiteral("url_path")).toString() == expected)
                    return true;
            }
            return false;
        };
        EXPECT_TRUE(waitUntil(recorded, waitMs))
            << "no entry for " << qPrintable(expected) << "; front "
            << shared->get(QStringLiteral("app_id")).toString().toStdString() << " pass at " << recorder->lastCheck()
            << " context " << recorder->lastRecord().size() << " url "
            << shared->get(QStringLiteral("url_path")).toString().toStdString();
        EXPECT_EQ(shared->get(QStringLiteral("url_path")).toString(), expected);

        journal->searchEngine()->flush();
        Hits hits;
        journal->searchEngine()->fulltextSearchWithQueryDelegate(QString::fromUtf8(word), &hits);
        EXPECT_TRUE(waitUntil([&] { return !hits.urls.isEmpty(); }, 3000));
        ASSERT_FALSE(hits.urls.isEmpty());
        EXPECT_EQ(hits.urls.first().toLocalFile(), doc);
    }

    QTemporaryDir dir;
    platform::DocumentController controller;
    JournalDocumentStore* journal = nullptr;
    std::unique_ptr<QTemporaryDir> docs;
    std::unique_ptr<stroven::MYGlobalContext> shared;
    std::unique_ptr<PretendedWindowManager> wm;
    JournalRecorderHost host;
    std::unique_ptr<stroven::MYPluginController> plugins;
    std::unique_ptr<RecordController> recorder;
    platform::FakeMenuTrackingSource menus;
    platform::FakeActiveSpaceSource spaces;
    std::unique_ptr<stroven::MYSystemEventsTracker> tracker;
};

} // namespace

TEST_F(RecorderRoadTest, FrontWindowBecomesAJournalEntryWithItsTextIndexed)
{
    const QString doc = writeDocument("notes.txt", "the marmalade inventory of tuesday\n");
    // A text editor's window whose title is the document's full path.
    TestWindow o;
    o.netName = QFile::encodeName(doc);
    o.wmClass = QByteArray("recordertest\0RecorderTest\0", 26);
    const xcb_window_t w = x->create(o);
    wm->setActive(w);
    expectRecordedAndIndexed(doc, "marmalade");
    ASSERT_EQ(entries().size(), 1);
    x->destroy(w);
}

TEST_F(RecorderRoadTest, BrowserPageIsRecordedByTheFileURLItsHistoryNames)
{
    const QString page = writeDocument("page.html", "<html><title>Quince Notes</title><p>the quince harvest</p></html>");
    writeChromiumHistory(QDir::homePath() + QStringLiteral("/.config/chromium/Default/History"),
                         {{QUrl::fromLocalFile(page).toEncoded().constData(), "Quince Notes", 1}});
    TestWindow o;
    o.netName = QByteArray("Quince Notes - Chromium");
    o.wmClass = QByteArray("chromium\0Chromium\0", 18);
    const xcb_window_t w = x->create(o);
    wm->setActive(w);
    expectRecordedAndIndexed(page, "quince");
    x->destroy(w);
}

// Children of the root window whose class and title hold the texts.
xcb_window_t findTopWindow(X11TestClient& x, const QByteArray& wmClass, const QByteArray& title)
{
    const auto text = [&](xcb_window_t w, xcb_atom_t property) {
        QByteArray out;
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            x.c(), xcb_get_property(x.c(), 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 4096), nullptr);
        if (r)
            out = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
        free(r);
        return out;
    };
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x.c(), xcb_query_tree(x.c(), x.root()), nullptr);
    xcb_window_t found = XCB_WINDOW_NONE;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            if (text(children[i], XCB_ATOM_WM_CLASS).contains(wmClass)
                && text(children[i], x.atom("_NET_WM_NAME")).contains(title))
                found = children[i];
        }
        free(tree);
    }
    return found;
}

TEST_F(RecorderRoadTest, PageShownInChromiumIsRecordedByItsFileURL)
{
    const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (chromium.isEmpty())
        GTEST_SKIP() << "Chromium is not installed: the browser road was checked with history fixtures only";
    const QString page = writeDocument("visited.html",
                                       "<html><title>Medlar Ledger</title><p>the medlar accounts</p></html>");
    const QString profile = dir.filePath(QStringLiteral("chromium-profile"));
    QStringList args = {QStringLiteral("--user-data-dir=") + profile, QStringLiteral("--no-first-run"),
                        QStringLiteral("--no-default-browser-check"), QStringLiteral("--disable-gpu"),
                        QStringLiteral("--password-store=basic"), QStringLiteral("--disable-sync"),
                        QStringLiteral("--disable-background-networking"), QStringLiteral("--ozone-platform=x11")};
    // Its sandbox refuses to run as root.
    if (::geteuid() == 0)
        args << QStringLiteral("--no-sandbox");
    args << QUrl::fromLocalFile(page).toString();
    QProcess browser;
    browser.setProgram(chromium);
    browser.setArguments(args);
    browser.setStandardOutputFile(QProcess::nullDevice());
    browser.setStandardErrorFile(QProcess::nullDevice());
    browser.setChildProcessModifier([] { ::setpgid(0, 0); });
    browser.start();
    ASSERT_TRUE(browser.waitForStarted());
    const auto stopBrowser = qScopeGuard([&] {
        ::kill(-pid_t(browser.processId()), SIGKILL);
        browser.waitForFinished(10000);
    });

    xcb_window_t w = XCB_WINDOW_NONE;
    ASSERT_TRUE(waitUntil([&] { return (w = findTopWindow(*x, "Chromium", "Medlar Ledger")) != XCB_WINDOW_NONE; },
                          30000))
        << "no Chromium window showing the page";
    // The browser writes the visit into its history some seconds after the page shows.
    const QString history = profile + QStringLiteral("/Default/History");
    const auto visitWritten = [&] {
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("History"));
        if (!QFile::copy(history, copy))
            return false;
        SqliteFile db(copy);
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db.handle(), "SELECT 1 FROM urls WHERE title = 'Medlar Ledger'", -1, &s, nullptr)
            != SQLITE_OK)
            return false;
        const bool found = sqlite3_step(s) == SQLITE_ROW;
        sqlite3_finalize(s);
        return found;
    };
    ASSERT_TRUE(waitUntil(visitWritten, 60000)) << "Chromium wrote no visit into " << qPrintable(history);
    wm->setActive(w);
    expectRecordedAndIndexed(page, "medlar");
}
