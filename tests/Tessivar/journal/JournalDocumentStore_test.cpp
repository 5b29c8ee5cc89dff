// The journal store: the save road, statistics and preview files, the settings row, record files,
// failed writes, opening, the support folder, index feeding, windows and closing.
#include "platform/documents/DocumentTesting.h"

#include "Stroven/SearchEngine/MYSearchEngine.h"
#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myevents.h"
#include "Tessivar/journal/JournalDocumentHost.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/JournalStoreOptions.h"
#include "Tessivar/journal/RecordingRules.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/events/TimedCalls.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/SortDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/stat.h>

#include <fcntl.h>

#include <gtest/gtest.h>

using namespace tessivar;
using platform::Document;
using platform::ManagedObject;
using tessivar::test::fakeDialogs;
using tessivar::test::processDeletes;

namespace {

const QDateTime t0 = QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class JournalStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        fakeDialogs();
        tessivar::test::fakePanels();
        JournalDocumentStore::registerDocumentType(controller);
    }
    void TearDown() override
    {
        JournalDocumentHost::instance().setCurrentJournal(nullptr);
        JournalDocumentHost::instance().setActiveJournal(nullptr);
    }

    JournalDocumentStore* untitled()
    {
        auto* j = static_cast<JournalDocumentStore*>(controller.openUntitledDocumentAndDisplay(false));
        EXPECT_NE(j, nullptr);
        return j;
    }
    JournalEntry* entry(JournalDocumentStore* j, double startHours, double endHours, qint64 stares,
                        const QVariant& app = QStringLiteral("Firefox"),
                        const QVariant& title = QStringLiteral("News"))
    {
        auto* e = qobject_cast<JournalEntry*>(
            j->managedObjectContext()->insertNewObject(QStringLiteral("JournalEntry")));
        EXPECT_NE(e, nullptr);
        e->setValueForKey(QStringLiteral("recid"),
                          QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        e->setValueForKey(QStringLiteral("start_date"), t0.addSecs(qint64(startHours * 3600)));
        e->setValueForKey(QStringLiteral("end_date"), t0.addSecs(qint64(endHours * 3600)));
        e->setValueForKey(QStringLiteral("stare_count"), stares);
        e->setValueForKey(QStringLiteral("app_name"), app);
        e->setValueForKey(QStringLiteral("win_name"), title);
        return e;
    }
    bool saveAs(JournalDocumentStore* j, const QString& path, QString* why = nullptr)
    {
        return j->saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(path),
                                                  JournalDocumentStore::documentType(),
                                                  Document::SaveOperation::SaveAs, why);
    }
    // A saved journal in its own folder, not open.
    QString journalFile(const QString& name)
    {
        const QString store = createJournalAt(dir.filePath(name));
        EXPECT_FALSE(store.isEmpty());
        return store;
    }
    QString path(const QString& relative) const { return dir.filePath(relative); }

    QTemporaryDir dir;
    platform::DocumentController controller;
};

TEST_F(JournalStoreTest, SaveRoad)
{
    // An untitled journal whose note lives in the program's support folder.
    const QString appSupport = stroven::f(QStringLiteral("${APP_SUPPORT}"));
    const QString note = appSupport + QStringLiteral("/Notes/Plan.tessinoted");
    ASSERT_TRUE(writeFile(note, "plan"));
    JournalDocumentStore* j = untitled();
    j->makeWindowControllers(); // fills the support folder as the window does
    EXPECT_EQ(j->journalSupport(), appSupport);
    JournalEntry* e = entry(j, 0, 1, 1, QStringLiteral("Note"), QStringLiteral("Plan"));
    e->setValueForKey(QStringLiteral("url_path"), fileURLTextForPath(note));

    // X holds no Diary.tessivar and no Diary, Notes, Images or Scraps folder: a new journal folder.
    QString why;
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("X"))));
    ASSERT_TRUE(saveAs(j, path(QStringLiteral("X/Diary.tessivar")), &why)) << why.toStdString();
    const QString folder = path(QStringLiteral("X/Diary"));
    EXPECT_EQ(j->fileURL(), QUrl::fromLocalFile(folder + QStringLiteral("/Diary.tessivar")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Diary.tessivar")).isFile());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("X/Diary.tessivar"))));
    for (const char* sub : {"Notes", "Images", "Scraps", ".fulltext"})
        EXPECT_TRUE(QFileInfo(folder + u'/' + QString::fromLatin1(sub)).isDir()) << sub;
    EXPECT_EQ(bytesOf(folder + QStringLiteral("/Notes/Plan.tessinoted")), "plan")
        << "the support file was copied";
    EXPECT_TRUE(QFileInfo::exists(note)) << "and left at its old place";
    EXPECT_EQ(e->resolvedURL(), fileURLTextForPath(folder + QStringLiteral("/Notes/Plan.tessinoted")));
    EXPECT_EQ(j->journalSupport(), folder);
    EXPECT_EQ(j->displayName(), QStringLiteral("Diary"));
    EXPECT_EQ(controller.recentDocumentURLs().value(0), j->fileURL());
    // The first save of an untitled journal has no file yet to put them beside.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/.statistics.plist")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/.preview.html")));
    ASSERT_TRUE(j->saveDocument(&why)) << why.toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/.statistics.plist")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/.preview.html")));

    // A folder with Images saves in place and takes the store's date; one with only Notes saves in place.
    const QString withImages = QFileInfo(journalFile(QStringLiteral("InImages"))).absolutePath();
    auto* k = static_cast<JournalDocumentStore*>(controller.openDocumentWithContentsOfURLDisplay(
        QUrl::fromLocalFile(withImages + QStringLiteral("/InImages.tessivar")), false));
    ASSERT_NE(k, nullptr);
    entry(k, 0, 1, 1);
    const qint64 old = QDateTime::currentDateTimeUtc().addDays(-30).toSecsSinceEpoch();
    const timespec times[2] = {{old, 0}, {old, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(withImages).constData(), times, 0), 0);
    ASSERT_TRUE(k->saveDocument(&why)) << why.toStdString();
    EXPECT_EQ(QFileInfo(withImages).lastModified(),
              QFileInfo(withImages + QStringLiteral("/InImages.tessivar")).lastModified());
    EXPECT_EQ(k->journalSupport(), withImages);

    const QString withNotes = path(QStringLiteral("InNotes"));
    ASSERT_TRUE(QDir().mkpath(withNotes + QStringLiteral("/Notes")));
    JournalDocumentStore* n = untitled();
    entry(n, 0, 1, 1);
    ASSERT_TRUE(saveAs(n, withNotes + QStringLiteral("/J.tessivar"), &why)) << why.toStdString();
    EXPECT_EQ(n->fileURL(), QUrl::fromLocalFile(withNotes + QStringLiteral("/J.tessivar")));
    EXPECT_FALSE(QFileInfo::exists(withNotes + QStringLiteral("/J")));
    EXPECT_EQ(n->journalSupport(), appSupport) << "only Images marks a journal folder";

    // A journal folder that cannot be made: the save answers NO and writes nothing.
    const QString blocked = path(QStringLiteral("Blocked"));
    ASSERT_TRUE(writeFile(blocked + QStringLiteral("/Diary"), "a file where the folder would go"));
    JournalDocumentStore* m = untitled();
    entry(m, 0, 1, 1);
    EXPECT_FALSE(saveAs(m, blocked + QStringLiteral("/Diary.tessivar"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(QDir(blocked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Diary")});
    EXPECT_TRUE(m->fileURL().isEmpty());
    EXPECT_TRUE(m->isDocumentEdited());
}

TEST_F(JournalStoreTest, StatisticsAndPreviewOfAnEmptyAndASmallJournal)
{
    JournalDocumentStore* j =
        static_cast<JournalDocumentStore*>(controller.openDocumentWithContentsOfURLDisplay(
            QUrl::fromLocalFile(journalFile(QStringLiteral("E"))), false));
    ASSERT_NE(j, nullptr);
    ASSERT_TRUE(j->saveDocument());
    const QString folder = path(QStringLiteral("E"));
    EXPECT_EQ(platform::plist::read(folder + QStringLiteral("/.statistics.plist")).toMap(),
              (QVariantMap{{QStringLiteral("score_count"), qint64(0)},
                           {QStringLiteral("max_stare_count"), qint64(0)}}));
    const QString head = QStringLiteral("<html><head><style>* { font-family:'Lucida Grande';font-size:12px; }"
                                        "</style><body bgcolor=\"white\"><table>");
    const QString tail = QStringLiteral("</table></body></html>");
    EXPECT_EQ(QString::fromUtf8(bytesOf(folder + QStringLiteral("/.preview.html"))), head + tail);
    EXPECT_TRUE(j->touchedDates().isEmpty());

    entry(j, 61, 62, 4, QStringLiteral("xterm"), QVariant());
    entry(j, 0, 2, 2, QStringLiteral("Firefox"), QStringLiteral("<script>alert(\"x&y\")</script>"));
    entry(j, 59, 60, 1, QStringLiteral("Ed"), QStringLiteral("notes.txt"));
    ASSERT_TRUE(j->saveDocument());
    const QVariantMap stats = platform::plist::read(folder + QStringLiteral("/.statistics.plist")).toMap();
    EXPECT_EQ(stats.value(QStringLiteral("score_count")).toLongLong(), 3 + 5 + 2);
    EXPECT_EQ(stats.value(QStringLiteral("max_stare_count")).toLongLong(), 4);
    EXPECT_EQ(stats.value(QStringLiteral("min_date")).toDateTime(), t0);
    EXPECT_EQ(stats.value(QStringLiteral("max_date")).toDateTime(), t0.addSecs(62 * 3600));
    EXPECT_EQ(
        QString::fromUtf8(bytesOf(folder + QStringLiteral("/.preview.html"))),
        head +
            QStringLiteral(
                "<tr><td>Firefox</td><td nowrap>&lt;script&gt;alert(\"x&amp;y\")&lt;/script&gt;</td></tr>"
                "<tr><td>Ed</td><td nowrap>notes.txt</td></tr>"
                "<tr><td>xterm</td><td nowrap></td></tr>") +
            tail);
    EXPECT_EQ(j->touchedDates(), (QList<DateRecInfo>{{t0, t0.addSecs(60 * 3600), 3},
                                                     {t0.addSecs(61 * 3600), t0.addSecs(62 * 3600), 4}}));
    EXPECT_EQ(j->countScore(), 10);
    EXPECT_EQ(j->masterIndexRows().size(), 2);
    EXPECT_EQ(j->masterIndexRows().value(0).value(QStringLiteral("win_name")).toString(),
              QStringLiteral("E"));
}

TEST_F(JournalStoreTest, SettingsRowWithItsDefaults)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setBoolForKey(true, QStringLiteral("take_screenshots"));
    defaults.setBoolForKey(true, QStringLiteral("this_space_only"));
    defaults.setBoolForKey(false, QStringLiteral("take_screenshots_web"));
    JournalDocumentStore* j = untitled();
    ManagedObject* row = j->journalConfig();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(j->journalConfig(), row) << "one row per journal";
    EXPECT_TRUE(row->valueForKey(QStringLiteral("take_screenshots")).toBool());
    EXPECT_TRUE(row->valueForKey(QStringLiteral("this_space_only")).toBool());
    EXPECT_FALSE(row->valueForKey(QStringLiteral("take_screenshots_web")).toBool());
    EXPECT_EQ(platform::SortDescriptor::listFromValue(row->valueForKey(QStringLiteral("sort_descriptors"))),
              QList<platform::SortDescriptor>{platform::SortDescriptor(QStringLiteral("end_date"), false)});
    EXPECT_FALSE(QUuid::fromString(j->journalID()).isNull());
    EXPECT_EQ(j->journalID(), row->valueForKey(QStringLiteral("journalid")).toString());

    // Saved once, it reopens with the same id.
    const QString id = j->journalID();
    ASSERT_TRUE(saveAs(j, path(QStringLiteral("S.tessivar"))));
    const QUrl file = j->fileURL();
    j->close();
    processDeletes();
    auto* again =
        static_cast<JournalDocumentStore*>(controller.openDocumentWithContentsOfURLDisplay(file, false));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->journalID(), id);
    EXPECT_FALSE(again->isDocumentEdited());
}

TEST_F(JournalStoreTest, RecordFilesAreWrittenAndRemoved)
{
    JournalDocumentStore* j = untitled();
    JournalEntry* kept = entry(j, 0, 1, 3, QStringLiteral("Firefox"), QStringLiteral("Kept"));
    JournalEntry* gone = entry(j, 2, 3, 1, QStringLiteral("Ed"), QStringLiteral("Gone"));
    ASSERT_TRUE(saveAs(j, path(QStringLiteral("R.tessivar"))));
    const platform::ExternalRecordOptions options = journalRecordOptions();
    const QString store = j->storePath();
    const QString id = j->managedObjectContext()->storeIdentifier();
    const QString keptRecord = platform::ExternalRecords::recordPath(
        options, id, QStringLiteral("JournalEntry"), kept->primaryKey());
    const QString goneRecord = platform::ExternalRecords::recordPath(
        options, id, QStringLiteral("JournalEntry"), gone->primaryKey());
    EXPECT_TRUE(keptRecord.contains(QStringLiteral("/JournalEntry/_records")));
    EXPECT_TRUE(keptRecord.endsWith(QStringLiteral(".tessievent")));
    EXPECT_TRUE(keptRecord.startsWith(stroven::f(QStringLiteral("${APP_COREDATA}"))));
    EXPECT_TRUE(bytesOf(keptRecord).startsWith("<?xml")) << "an XML property list";
    const QVariantMap record = platform::plist::read(keptRecord).toMap();
    EXPECT_EQ(record.value(QStringLiteral("win_name")).toString(), QStringLiteral("Kept"));
    EXPECT_EQ(record.value(QStringLiteral("stare_count")).toLongLong(), 3);
    EXPECT_EQ(record.value(QStringLiteral("recid")).toString(), kept->recid());
    EXPECT_EQ(record.value(platform::ExternalRecords::storePathKey).toString(), store);
    // The records land in the metadata folder through the link.
    EXPECT_TRUE(QFileInfo::exists(stroven::f(QStringLiteral("${APP_METADATA}")) + u'/' + id +
                                  QStringLiteral("/JournalEntry/_records/") +
                                  QFileInfo(keptRecord).fileName()));

    j->managedObjectContext()->deleteObject(gone);
    kept->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Kept, renamed"));
    ASSERT_TRUE(j->saveDocument());
    EXPECT_FALSE(QFileInfo::exists(goneRecord));
    EXPECT_EQ(platform::plist::read(keptRecord).toMap().value(QStringLiteral("win_name")).toString(),
              QStringLiteral("Kept, renamed"));
}

TEST_F(JournalStoreTest, ANewJournalsFilesAndFoldersAreItsOwnersOnly)
{
    const auto mode = [](const QString& p) -> unsigned {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
    };
    // The usual umask, which leaves what is made readable by every local user.
    const mode_t umask = ::umask(022);
    const QString created = journalFile(QStringLiteral("Created"));
    JournalDocumentStore* j = untitled();
    JournalEntry* e = entry(j, 0, 1, 1);
    // The save road makes the journal folder, and here its parent too (as for a recovered journal).
    ASSERT_TRUE(saveAs(j, path(QStringLiteral("Parent/Saved.tessivar"))));
    entry(j, 2, 3, 1);
    ASSERT_TRUE(j->saveDocument()); // with a file now, the statistics and preview beside it
    ::umask(umask);

    const QString saved = path(QStringLiteral("Parent/Saved"));
    for (const QString& folder :
         QStringList{path(QStringLiteral("Parent")), saved, saved + QStringLiteral("/Notes"),
                     saved + QStringLiteral("/Images"), saved + QStringLiteral("/Scraps"),
                     path(QStringLiteral("Created")), path(QStringLiteral("Created/Images"))})
        EXPECT_EQ(mode(folder), 0700u) << folder.toStdString();
    const QString record = platform::ExternalRecords::recordPath(
        journalRecordOptions(), j->managedObjectContext()->storeIdentifier(), QStringLiteral("JournalEntry"),
        e->primaryKey());
    const QString store = saved + QStringLiteral("/Saved.tessivar");
    const QString stats = saved + QStringLiteral("/.statistics.plist");
    for (const QString& file :
         QStringList{store, stats, saved + QStringLiteral("/.preview.html"), created, record})
        EXPECT_EQ(mode(file), 0600u) << file.toStdString();
    for (QString folder = QFileInfo(record).path();
         folder.endsWith(QStringLiteral("_records")) || folder.endsWith(QStringLiteral("JournalEntry"));
         folder = QFileInfo(folder).path())
        EXPECT_EQ(mode(folder), 0700u) << folder.toStdString();

    // Files that are there keep their modes: saved in place, and replaced by a Save As.
    for (const QString& file : QStringList{store, stats, record, created})
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("renamed"));
    ASSERT_TRUE(j->saveDocument());
    JournalDocumentStore* k = untitled();
    entry(k, 0, 1, 1);
    ASSERT_TRUE(saveAs(k, created));
    for (const QString& file : QStringList{store, stats, record, created})
        EXPECT_EQ(mode(file), 0644u) << file.toStdString();
}

TEST_F(JournalStoreTest, AFailedWriteLeavesThePreviousStoreIntact)
{
    const QString file = journalFile(QStringLiteral("F"));
    auto* j = static_cast<JournalDocumentStore*>(
        controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(file), false));
    ASSERT_NE(j, nullptr);
    entry(j, 0, 1, 1);
    ASSERT_TRUE(j->saveDocument());
    const QByteArray before = bytesOf(file);
    entry(j, 2, 3, 1, QStringLiteral("Ed"), QStringLiteral("unsaved"));
    QString why;
    {
        tessivar::test::FileSizeLimit limit(1);
        EXPECT_FALSE(j->saveDocument(&why));
    }
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-journal")));
    EXPECT_TRUE(j->isDocumentEdited()) << "the changes wait for the next save";
    EXPECT_EQ(j->fileURL(), QUrl::fromLocalFile(file));
    ASSERT_TRUE(j->saveDocument(&why)) << why.toStdString();
}

TEST_F(JournalStoreTest, OpeningReadsTheStatisticsFileOrRecomputesSoon)
{
    const QString file = journalFile(QStringLiteral("O"));
    const QString stats = path(QStringLiteral("O/.statistics.plist"));
    ASSERT_TRUE(platform::plist::write(QVariantMap{{QStringLiteral("min_date"), t0},
                                                   {QStringLiteral("max_date"), t0.addDays(2)},
                                                   {QStringLiteral("max_stare_count"), qint64(7)},
                                                   {QStringLiteral("score_count"), qint64(99)}},
                                       stats));
    auto* j = static_cast<JournalDocumentStore*>(
        controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(file), false));
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->minDate(), t0);
    EXPECT_EQ(j->maxDate(), t0.addDays(2));
    EXPECT_EQ(j->maxStareCount(), 7);
    EXPECT_EQ(j->countScore(), 0) << "score_count is not read back";
    EXPECT_EQ(platform::TimedCalls::instance().pendingCount(j, "refreshStats"), 0);
    EXPECT_EQ(j->journalSupport(), path(QStringLiteral("O")));
    ASSERT_NE(j->searchEngine(), nullptr);
    EXPECT_EQ(j->searchEngine()->indexPath(), path(QStringLiteral("O/.fulltext")));
    j->close();
    processDeletes();

    ASSERT_TRUE(writeFile(stats, "not a property list"));
    j = static_cast<JournalDocumentStore*>(
        controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(file), false));
    EXPECT_EQ(platform::TimedCalls::instance().pendingCount(j, "refreshStats"), 1);

    // The index stays where it was first opened, also after Save As elsewhere.
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("Other/Images"))));
    ASSERT_TRUE(saveAs(j, path(QStringLiteral("Other/O2.tessivar"))));
    EXPECT_EQ(j->searchEngine()->indexPath(), path(QStringLiteral("O/.fulltext")));
    EXPECT_EQ(j->journalSupport(), path(QStringLiteral("Other")));
}

TEST_F(JournalStoreTest, SyncIndexRequestsFeedTheIndexOncePerPass)
{
    auto* j = static_cast<JournalDocumentStore*>(controller.openDocumentWithContentsOfURLDisplay(
        QUrl::fromLocalFile(journalFile(QStringLiteral("I"))), false));
    ASSERT_NE(j, nullptr);
    j->makeWindowControllers(); // binds the event as the window does
    const QString doc = path(QStringLiteral("words.txt"));
    ASSERT_TRUE(writeFile(doc, "zebra quartz"));
    JournalEntry* e = entry(j, 0, 1, 1);
    e->setValueForKey(QStringLiteral("url_path"), fileURLTextForPath(doc));
    QTest::qWait(20); // the entry's own request goes by

    for (int i = 0; i < 100; ++i)
        stroven::send_event(nullptr, QStringLiteral("SYNC_INDEX"));
    EXPECT_EQ(platform::TimedCalls::instance().pendingCount(j, "updateIndex"), 1);
    QTest::qWait(50);
    EXPECT_EQ(platform::TimedCalls::instance().pendingCount(j, "updateIndex"), 0);
    const QString key = stroven::MYSearchEngine::encodeURL(QUrl::fromLocalFile(doc));
    EXPECT_NE(j->searchEngine()->indexInfoForURLCreate(key, false), nullptr) << "the file entry was indexed";

    // Without a file there is no index, and feeding it does nothing.
    JournalDocumentStore* fresh = untitled();
    EXPECT_EQ(fresh->searchEngine(), nullptr);
    fresh->addURLToIndex(QUrl::fromLocalFile(doc));
    fresh->addStringToIndexWithURL(QStringLiteral("text"), QUrl(QStringLiteral("https://example.com/")));
}

TEST_F(JournalStoreTest, WindowsCarryTheJournalIdAndLeaveTheJournalOpen)
{
    JournalDocumentHost& host = JournalDocumentHost::instance();
    JournalDocumentStore* j = untitled();
    j->showWindows();
    ASSERT_EQ(j->windowControllers().size(), 1);
    platform::WindowController* main = j->parentWindowController();
    EXPECT_EQ(stroven::GlobalEnv::value(QStringLiteral("CURRENT_DOCUMENT_ID")).toString(), j->journalID());
    EXPECT_EQ(main->windowNibName(), QStringLiteral("JournalDocument"));
    EXPECT_FALSE(main->shouldCloseDocument());
    EXPECT_TRUE(main->shouldCascadeWindows()) << "an untitled journal cascades";
    EXPECT_EQ(host.activeJournal(), j) << "the first journal with a window becomes active";
    EXPECT_TRUE(j->parentWindow()->isVisible());

    platform::WindowController* view = j->addNewWindowWithViewID(
        QUrl::fromLocalFile(path(QStringLiteral("v.tessiview"))), QStringLiteral("VIEW-1"));
    EXPECT_EQ(stroven::GlobalEnv::value(QStringLiteral("CURRENT_DOCUMENT_ID")).toString(),
              QStringLiteral("VIEW-1"));
    EXPECT_EQ(view->property("viewID").toString(), QStringLiteral("VIEW-1"));
    EXPECT_FALSE(view->shouldCascadeWindows());
    EXPECT_EQ(j->windowControllers().size(), 2);
    EXPECT_EQ(j->parentWindowController(), main);
    j->addNewWindowWithViewID(QUrl(), QString());
    EXPECT_TRUE(stroven::GlobalEnv::value(QStringLiteral("CURRENT_DOCUMENT_ID")).isNull());

    // The window's controllers are held weakly.
    auto* entries = new platform::ArrayController;
    auto* config = new platform::ObjectController;
    j->setAllJournalEntries(entries);
    j->setConfig(config);
    EXPECT_EQ(j->allJournalEntries(), entries);
    delete entries;
    delete config;
    EXPECT_EQ(j->allJournalEntries(), nullptr);
    EXPECT_EQ(j->config(), nullptr);
}

TEST_F(JournalStoreTest, CloseReviewWithUnsavedChangesLetsGoOfTheJournal)
{
    JournalDocumentHost& host = JournalDocumentHost::instance();
    JournalDocumentStore* j = untitled();
    host.setCurrentJournal(j);
    host.setActiveJournal(j);

    // Not recording: no recording question, straight to the save question.
    entry(j, 0, 1, 1);
    const qsizetype before = fakeDialogs().requests().size();
    fakeDialogs().answer(2); // Cancel
    EXPECT_FALSE(j->canCloseDocument());
    ASSERT_EQ(fakeDialogs().requests().size(), before + 1);
    EXPECT_EQ(fakeDialogs().requests().last().buttons,
              (QStringList{QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}));
    // Cancelled, the journal stays open, but neither current nor active.
    EXPECT_EQ(controller.documents().value(0), j);
    EXPECT_EQ(host.currentJournal(), nullptr);
    EXPECT_EQ(host.activeJournal(), nullptr);

    // A journal without unsaved changes never asks.
    auto* clean = controller.openDocumentWithContentsOfURLDisplay(
        QUrl::fromLocalFile(journalFile(QStringLiteral("C"))), false);
    static_cast<JournalDocumentStore*>(clean)->setAutoRecording(true);
    host.setCurrentJournal(static_cast<JournalDocumentStore*>(clean));
    const qsizetype count = fakeDialogs().requests().size();
    EXPECT_TRUE(clean->canCloseDocument());
    EXPECT_EQ(fakeDialogs().requests().size(), count);
    EXPECT_EQ(host.currentJournal(), nullptr) << "closing lets go of the current journal";

    // A journal that goes away lets go of itself too.
    JournalDocumentStore* other = untitled();
    host.setActiveJournal(other);
    other->close();
    processDeletes();
    EXPECT_EQ(host.activeJournal(), nullptr);
}

TEST_F(JournalStoreTest, TheRecordingJournalAsksBeforeClosing)
{
    JournalDocumentHost& host = JournalDocumentHost::instance();
    JournalDocumentStore* j = untitled();
    j->showWindows();
    entry(j, 0, 1, 1);
    host.setCurrentJournal(j);
    j->setAutoRecording(true);
    const QStringList buttons{QStringLiteral("No - minimize it instead"),
                              QStringLiteral("Yes - close the document"), QStringLiteral("Cancel")};

    fakeDialogs().answer(2); // Cancel
    EXPECT_FALSE(j->canCloseDocument());
    const platform::dialogs::DialogRequest asked = fakeDialogs().requests().last();
    EXPECT_EQ(asked.style, platform::dialogs::AlertStyle::Warning);
    EXPECT_EQ(asked.title, QStringLiteral("The Tessivar records events to this document"));
    EXPECT_EQ(asked.informativeText, QStringLiteral("Are you sure you want to close it?"));
    EXPECT_EQ(asked.buttons, buttons);
    EXPECT_EQ(host.currentJournal(), j) << "cancelled before anything was let go";

    fakeDialogs().answer(0); // No - minimize it instead
    EXPECT_FALSE(j->canCloseDocument());
    EXPECT_TRUE(j->parentWindow()->isMinimized());
    EXPECT_EQ(host.currentJournal(), j);

    const qsizetype before = fakeDialogs().requests().size();
    fakeDialogs().answer(1); // Yes - close the document
    fakeDialogs().answer(1); // Don't Save
    QPointer<JournalDocumentStore> alive(j);
    j->parentWindow()->close();
    processDeletes();
    EXPECT_EQ(fakeDialogs().requests().size(), before + 2);
    EXPECT_EQ(fakeDialogs().requests().last().buttons.value(1), QStringLiteral("Don't Save"));
    EXPECT_FALSE(alive);
    EXPECT_EQ(host.currentJournal(), nullptr);

    // Another journal is not the recording one: no question.
    JournalDocumentStore* k = untitled();
    entry(k, 0, 1, 1);
    k->setAutoRecording(true);
    fakeDialogs().answer(2);
    EXPECT_FALSE(k->canCloseDocument());
    EXPECT_EQ(fakeDialogs().requests().last().buttons.value(0), QStringLiteral("Save"));
}

TEST_F(JournalStoreTest, NewJournalFromTheCommandLine)
{
    const QString program = qEnvironmentVariable("TESSIVAR_BUNDLE_ROOT") + QStringLiteral("/bin/tessivar");
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QProcess p;
    p.start(program, {QStringLiteral("--new-journal"), path(QStringLiteral("Made/Work Log"))});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QString store = path(QStringLiteral("Made/Work Log/Work Log.tessivar"));
    EXPECT_EQ(QString::fromLocal8Bit(p.readAllStandardOutput()), store + u'\n');
    for (const char* sub : {"Notes", "Images", "Scraps"})
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("Made/Work Log/")) + QString::fromLatin1(sub)).isDir())
            << sub;

    // The journal opens with its settings row saved in it.
    auto* j = static_cast<JournalDocumentStore*>(
        controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(store), false));
    ASSERT_NE(j, nullptr);
    const auto rows =
        j->managedObjectContext()->fetch(QStringLiteral("JournalConfig"), QStringLiteral("TRUEPREDICATE"));
    ASSERT_TRUE(rows.has_value());
    EXPECT_EQ(rows->size(), 1);

    // A second time the store is there already.
    QProcess again;
    again.start(program, {QStringLiteral("--new-journal"), path(QStringLiteral("Made/Work Log"))});
    ASSERT_TRUE(again.waitForFinished(60000));
    EXPECT_NE(again.exitCode(), 0);
}

} // namespace
