// The recorder's whole road on the test display: a window comes to the front (the test writes
// _NET_ACTIVE_WINDOW itself), the built-in plug-ins find its document, and 4 s later the current
// journal has an entry for it, the shared context names it and the journal's full-text index finds
// a word of it.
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

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

} // namespace

TEST_F(X11DisplayTest, FrontWindowBecomesAJournalEntryWithItsTextIndexed)
{
    fakeDialogs();
    fakePanels();
    QTemporaryDir dir;
    platform::DocumentController controller;
    JournalDocumentStore::registerDocumentType(controller);
    const QString store = createJournalAt(dir.filePath(QStringLiteral("J")));
    ASSERT_FALSE(store.isEmpty());
    auto* journal = static_cast<JournalDocumentStore*>(
        controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(store), false));
    ASSERT_NE(journal, nullptr);
    ASSERT_NE(journal->searchEngine(), nullptr);
    JournalDocumentHost::instance().setCurrentJournal(journal);

    // Outside /tmp (where the test's home is too): /tmp is a system location, never recorded
    // automatically.
    QTemporaryDir docs(QStringLiteral("/srv/tessivar-recorder-XXXXXX"));
    if (!docs.isValid())
        GTEST_SKIP() << "no folder outside the system locations to write to";
    const QString doc = docs.filePath(QStringLiteral("notes.txt"));
    QFile f(doc);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("the marmalade inventory of tuesday\n");
    f.close();

    stroven::MYGlobalContext shared;
    shared.awakeFromNib();
    platform::FrontApplicationSource::setShared(platform::FrontApplicationSource::create(platform::FrontApplicationSource::Backend::X11));
    PretendedWindowManager wm(*x);
    wm.setActive(XCB_WINDOW_NONE);

    JournalRecorderHost host;
    host.hooks.journalContext = [journal] { return journal->managedObjectContext(); };
    host.hooks.addURLToIndex = [journal](const QUrl& url) { journal->addURLToIndex(url); };
    host.hooks.addStringToIndex = [journal](const QString& text, const QUrl& url) {
        journal->addStringToIndexWithURL(text, url);
    };
    stroven::MYPluginController plugins;
    RecordController recorder(&host);
    recorder.setPluginController(&plugins);
    platform::FakeMenuTrackingSource menus;
    platform::FakeActiveSpaceSource spaces;
    recorder.setMenuTrackingSource(&menus);
    recorder.setActiveSpaceSource(&spaces);
    recorder.awakeFromNib();
    stroven::MYSystemEventsTracker tracker;
    tracker.setDelegate(&recorder);
    platform::UserDefaults::standard().setBoolForKey(true, QStringLiteral("do_record"));

    // A text editor's window whose title is the document's full path.
    TestWindow o;
    o.netName = QFile::encodeName(doc);
    o.wmClass = QByteArray("recordertest\0RecorderTest\0", 26);
    const xcb_window_t w = x->create(o);
    wm.setActive(w);

    const QString expected = fileURLTextForPath(doc);
    auto entries = [journal] {
        return journal->managedObjectContext()->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))
            .value_or(QList<platform::ManagedObject*>());
    };
    EXPECT_TRUE(waitUntil([&] { return !entries().isEmpty(); }, 10000))
        << "no entry after the switch; front " << shared.get(QStringLiteral("app_id")).toString().toStdString()
        << " pass at " << recorder.lastCheck() << " context " << recorder.lastRecord().size()
        << " url " << shared.get(QStringLiteral("url_path")).toString().toStdString();
    ASSERT_FALSE(entries().isEmpty());
    EXPECT_EQ(entries().first()->valueForKey(QStringLiteral("url_path")).toString(), expected);
    EXPECT_EQ(shared.get(QStringLiteral("url_path")).toString(), expected);

    journal->searchEngine()->flush();
    Hits hits;
    journal->searchEngine()->fulltextSearchWithQueryDelegate(QStringLiteral("marmalade"), &hits);
    EXPECT_TRUE(waitUntil([&] { return !hits.urls.isEmpty(); }, 3000));
    ASSERT_FALSE(hits.urls.isEmpty());
    EXPECT_EQ(hits.urls.first().toLocalFile(), doc);

    tracker.setDelegate(nullptr);
    x->destroy(w);
    JournalDocumentHost::instance().setCurrentJournal(nullptr);
    platform::FrontApplicationSource::setShared(nullptr);
}
