#include "Tessivar/journal/AppDelegate.h"

#include "Stroven/foundation/MYContextDictionary.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/services/MYDataStore.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/UpdateChecker.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/ObjectContext.h"

#include "platform/ipc/IpcTestSupport.h"

#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using platform::UserDefaults;
using platform::dialogs::DialogEngine;
using platform::dialogs::FakeDialogEngine;
using platform::ipc::ApplicationService;
using tessivar::AppDelegate;
using tessivar::JournalHandle;

namespace {

class FakeJournal : public QObject, public JournalHandle
{
public:
    explicit FakeJournal(const QUrl& url = QUrl(), const QString& notes = QString())
        : m_url(url), m_notes(notes), m_context(tessivar::journalModel())
    {
    }

    QObject* journalObject() override { return this; }
    QUrl fileURL() const override { return m_url; }
    platform::ObjectContext* managedObjectContext() const override
    {
        return const_cast<platform::ObjectContext*>(&m_context);
    }
    void setAutoRecording(bool on) override { autoRecording = on; }
    bool thisSpaceOnly() const override { return spaceOnly; }
    bool isWindowOnActiveDesktop() const override { return onActiveDesktop; }
    QString notesFolder() const override { return m_notes; }
    bool save(QString* error) override
    {
        ++saves;
        if (failSave)
            *error = QStringLiteral("the disk is full");
        return !failSave;
    }
    bool saveAs(const QUrl& url, QString* error) override
    {
        if (failSaveAs) {
            *error = QStringLiteral("the disk is full");
            return false;
        }
        savedAs.append(url);
        m_url = url;
        return true;
    }
    bool keepRecoveryCopy() override
    {
        ++keptCopies;
        return true;
    }

    int saves = 0;
    bool failSave = false;
    bool failSaveAs = false;
    int keptCopies = 0;
    QList<QUrl> savedAs;
    bool autoRecording = false;
    bool spaceOnly = false;
    bool onActiveDesktop = true;

private:
    QUrl m_url;
    QString m_notes;
    platform::ObjectContext m_context;
};

// The master index: each save notes how often the journal had been saved by then.
class OrderedIndex : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE bool save()
    {
        journalSavesAtIndexSave << (journal ? journal->saves : -1);
        return true;
    }
    FakeJournal* journal = nullptr;
    QList<int> journalSavesAtIndexSave;
};

class FakeDocuments : public tessivar::JournalDocuments
{
public:
    QList<JournalHandle*> openJournals() const override
    {
        QList<JournalHandle*> list;
        for (const auto& journal : journals)
            if (journal)
                list.append(journal.get());
        return list;
    }
    QList<QUrl> recentDocumentURLs() const override { return recent; }
    JournalHandle* openDocument(const QUrl& url, bool, QString* error) override
    {
        opened.append(url);
        if (!openable.contains(url)) {
            *error = QStringLiteral("does not open");
            return nullptr;
        }
        journals.push_back(std::make_unique<FakeJournal>(url));
        return journals.back().get();
    }
    JournalHandle* openUntitledDocument(QString*) override
    {
        ++untitled;
        journals.push_back(std::make_unique<FakeJournal>());
        return journals.back().get();
    }
    bool openNoteDocument(const QString& path, QString*) override
    {
        notes.append(path);
        return true;
    }

    std::vector<std::unique_ptr<FakeJournal>> journals;
    QList<QUrl> recent;
    QList<QUrl> openable;
    QList<QUrl> opened;
    QStringList notes;
    int untitled = 0;
};

class NoteDelegate : public AppDelegate
{
public:
    using AppDelegate::AppDelegate;
    using AppDelegate::handleFromServiceUserDataError;
    void createFromPasteboard(platform::ObjectContext* context) override { pasteboardContexts.append(context); }
    QList<platform::ObjectContext*> pasteboardContexts;
    bool makeNoteEntry(platform::ObjectContext* context, const QUrl& noteFile) override
    {
        const bool existed = QFileInfo::exists(noteFile.toLocalFile());
        const bool made = AppDelegate::makeNoteEntry(context, noteFile);
        entries.append({context, noteFile, existed, made});
        return made;
    }
    struct Entry
    {
        platform::ObjectContext* context;
        QUrl file;
        bool fileExisted;
        bool made;
    };
    QList<Entry> entries;
};

class AppDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto engine = std::make_unique<FakeDialogEngine>();
        dialogs = engine.get();
        DialogEngine::setInstance(std::move(engine));
        service = std::make_unique<ApplicationService>(tessivar::test::uniqueServiceName());
        delegate = std::make_unique<NoteDelegate>(*service, &documents);
    }
    void TearDown() override
    {
        delegate.reset();
        DialogEngine::setInstance(nullptr);
    }
    // Launching, and the queued step that decides about an untitled journal.
    void launch()
    {
        delegate->applicationDidFinishLaunching();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    static QUrl fileURL(const char* path) { return QUrl::fromLocalFile(QString::fromUtf8(path)); }

    FakeDialogEngine* dialogs = nullptr;
    FakeDocuments documents;
    std::unique_ptr<ApplicationService> service;
    std::unique_ptr<NoteDelegate> delegate;
};

TEST_F(AppDelegateTest, StatusImageAndAutoRecordingFollowTheCurrentJournal)
{
    FakeJournal* a = static_cast<FakeJournal*>(documents.openUntitledDocument(nullptr));
    FakeJournal* b = static_cast<FakeJournal*>(documents.openUntitledDocument(nullptr));
    UserDefaults& defaults = UserDefaults::standard();
    EXPECT_EQ(delegate->statusImageName(), QStringLiteral("non-recording"));

    struct Case
    {
        const char* name;
        FakeJournal* current;
        bool doRecord;
        bool spaceOnly;
        bool onActiveDesktop;
        const char* image;
        bool aRecords;
        bool bRecords;
    };
    const Case cases[] = {
        {"no current journal", nullptr, true, false, true, "non-recording", false, false},
        {"recording", a, true, false, true, "recording", true, false},
        {"recording switched off", a, false, false, true, "pause", false, false},
        {"this space only, window elsewhere", a, true, true, false, "pause", true, false},
        {"this space only, window here", a, true, true, true, "recording", true, false},
        {"another journal made current", b, true, false, true, "recording", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        defaults.setBoolForKey(c.doRecord, QStringLiteral("do_record"));
        if (c.current) {
            c.current->spaceOnly = c.spaceOnly;
            c.current->onActiveDesktop = c.onActiveDesktop;
        }
        delegate->setCurrentJournal(c.current);
        EXPECT_EQ(delegate->statusImageName(), QString::fromUtf8(c.image));
        EXPECT_EQ(a->autoRecording, c.aRecords);
        EXPECT_EQ(b->autoRecording, c.bRecords);
        EXPECT_EQ(delegate->sharedManagedObjectContext(), c.current ? c.current->managedObjectContext() : nullptr);
    }

    // A journal that goes away stops being current and active, and nothing dangles; being active
    // elsewhere first does not lose track of it.
    delegate->setCurrentJournal(a);
    delegate->setActiveJournal(a);
    delegate->setActiveJournal(b);
    documents.journals.front().reset();
    EXPECT_EQ(delegate->currentJournal(), nullptr);
    EXPECT_EQ(delegate->statusImageName(), QStringLiteral("non-recording"));
    EXPECT_EQ(delegate->activeJournal(), b);
}

TEST_F(AppDelegateTest, ActiveJournalCarriesItsContextAndTheFrontApplication)
{
    stroven::MYGlobalContext global;
    global.awakeFromNib();
    global.setTo(QStringLiteral("app_id"), QStringLiteral("org.example.editor"));
    auto journal = std::make_unique<FakeJournal>();

    delegate->setActiveJournal(journal.get());
    EXPECT_EQ(delegate->activeJournal(), journal.get());
    EXPECT_EQ(delegate->activeJournalManagedObjectContext(), journal->managedObjectContext());
    EXPECT_EQ(global.get(QStringLiteral("last_app_id")), QVariant(QStringLiteral("org.example.editor")));
    EXPECT_EQ(global.get(QStringLiteral("top10_app_id")), QVariant(QStringLiteral("org.example.editor")));
    EXPECT_EQ(delegate->globalContext().value(QStringLiteral("app_id")), QVariant(QStringLiteral("org.example.editor")));

    journal.reset();
    EXPECT_EQ(delegate->activeJournal(), nullptr);
    auto* store = stroven::MYDataStore::sharedInstance();
    EXPECT_EQ(delegate->activeJournalManagedObjectContext(), store ? store->managedObjectContext() : nullptr)
        << "the shared store's context stands in";
    EXPECT_FALSE(global.get(QStringLiteral("last_app_id")).isValid());
    EXPECT_FALSE(global.get(QStringLiteral("top10_app_id")).isValid());
}

TEST_F(AppDelegateTest, StartUpReopensTheMostRecentJournalInsteadOfAnUntitledOne)
{
    const QUrl journal = fileURL("/tmp/c.TESSIVAR");
    documents.recent = {fileURL("/tmp/a.txt"), fileURL("/tmp/b.tessiview"), journal, fileURL("/tmp/d.tessivar")};
    documents.openable = {journal};
    launch();
    EXPECT_EQ(documents.opened, QList<QUrl>{journal}) << "only the first journal among the recent documents";
    EXPECT_EQ(documents.untitled, 0);
    EXPECT_EQ(documents.journals.size(), 1u);
}

TEST_F(AppDelegateTest, StartUpMakesAnUntitledJournalWhenNoRecentJournalOpens)
{
    struct Case
    {
        const char* name;
        QList<QUrl> recent;
    };
    const Case cases[] = {
        {"no recent documents", {}},
        {"no journal among them", {fileURL("/tmp/a.tessiview"), fileURL("/tmp/tessivar")}},
        {"the journal does not open", {fileURL("/tmp/gone.tessivar")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        documents.recent = c.recent;
        documents.untitled = 0;
        EXPECT_TRUE(delegate->applicationShouldOpenUntitledFile());
    }
    documents.recent = {};
    launch();
    EXPECT_EQ(documents.untitled, 1);
}

TEST_F(AppDelegateTest, LaunchReopensTheActiveJournalAsCurrentAndSetsTheRecentFolders)
{
    const QUrl journal = fileURL("/tmp/work.tessivar");
    UserDefaults::standard().setObjectForKey(journal.toString(), QStringLiteral("active_journal"));
    documents.openable = {journal};
    launch();
    ASSERT_NE(delegate->currentJournal(), nullptr);
    EXPECT_EQ(delegate->currentJournal()->fileURL(), journal);
    EXPECT_EQ(documents.untitled, 0) << "a journal is open, so no untitled one";

    const QString dirs = UserDefaults::standard().stringForKey(QStringLiteral("recent_dirs_location"));
    const QString files = UserDefaults::standard().stringForKey(QStringLiteral("recent_files_location"));
    EXPECT_TRUE(dirs.endsWith(QStringLiteral("/Tessivar/Recent Folders"))) << dirs.toStdString();
    EXPECT_TRUE(files.endsWith(QStringLiteral("/Tessivar/Recent Files"))) << files.toStdString();
    EXPECT_TRUE(QFileInfo(dirs).isDir());
    EXPECT_TRUE(QFileInfo(files).isDir());
}

TEST_F(AppDelegateTest, QuittingStoresTheCurrentJournalOrRemovesTheKey)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObjectForKey(QStringLiteral("file:///tmp/old.tessivar"), QStringLiteral("active_journal"));
    EXPECT_TRUE(delegate->applicationShouldTerminate());
    delegate->applicationWillTerminate();
    EXPECT_TRUE(platform::isNil(defaults.objectForKey(QStringLiteral("active_journal"))));
    UserDefaults onDisk(defaults.filePath());
    EXPECT_TRUE(platform::isNil(onDisk.objectForKey(QStringLiteral("active_journal"))))
        << "the next launch reopens the most recent journal";

    // A second run that quits with a journal recording.
    delegate.reset();
    delegate = std::make_unique<NoteDelegate>(*service, &documents);
    FakeJournal journal(fileURL("/tmp/work.tessivar"));
    delegate->setCurrentJournal(&journal);
    delegate->applicationWillTerminate();
    UserDefaults again(defaults.filePath());
    EXPECT_EQ(again.stringForKey(QStringLiteral("active_journal")), QStringLiteral("file:///tmp/work.tessivar"));
}

TEST_F(AppDelegateTest, EndingWithoutQuestionsSavesEveryJournalAndRecoversTheUntitledAndTheFailingOnes)
{
    tessivar::test::LogCapture log;
    auto add = [this](const char* path) {
        documents.journals.push_back(std::make_unique<FakeJournal>(path ? fileURL(path) : QUrl()));
        return documents.journals.back().get();
    };
    FakeJournal* failing = add("/srv/failing/failing.tessivar");
    FakeJournal* saved = add("/srv/work/work.tessivar");
    FakeJournal* untitled = add(nullptr);
    FakeJournal* empty = add(nullptr);
    failing->failSave = true;
    (void)untitled->managedObjectContext()->insertNewObject(QStringLiteral("JournalEntry"));
    delegate->setCurrentJournal(untitled);

    // The request arrives while a question is open: the question goes, the save goes on, and what the
    // save would ask is logged instead.
    QDialog question;
    question.setModal(true);
    int answer = -1;
    bool everyJournalKept = false;
    QTimer::singleShot(0, delegate.get(), [&] {
        everyJournalKept = delegate->terminateWithoutQuestions(QStringLiteral("SIGTERM"));
        platform::dialogs::DialogRequest late;
        late.title = QStringLiteral("The storage file /x has been externally modified");
        late.buttons = {QStringLiteral("OK")};
        EXPECT_EQ(DialogEngine::instance().runModal(late).button, -1);
    });
    answer = question.exec();
    EXPECT_EQ(answer, QDialog::Rejected);
    EXPECT_TRUE(dialogs->requests().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("The storage file /x has been externally modified")));

    EXPECT_TRUE(everyJournalKept);
    EXPECT_EQ(failing->saves, 1);
    EXPECT_TRUE(log.contains(QStringLiteral("could not save the journal /srv/failing/failing.tessivar the disk is full")));
    ASSERT_EQ(failing->savedAs.size(), 1) << "what its own file could not take goes into a journal of its own";
    const QString rescued = failing->savedAs.first().toLocalFile();
    EXPECT_EQ(QFileInfo(rescued).absolutePath(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tessivar/Recovered"));
    EXPECT_TRUE(log.contains(QString(QStringLiteral("the journal /srv/failing/failing.tessivar was saved as ") + rescued)));
    EXPECT_EQ(saved->saves, 1) << "a failed save stops no other";
    EXPECT_TRUE(saved->savedAs.isEmpty());
    EXPECT_TRUE(empty->savedAs.isEmpty()) << "an untitled journal without entries holds nothing";
    ASSERT_EQ(untitled->savedAs.size(), 1);
    const QString recovered = untitled->savedAs.first().toLocalFile();
    EXPECT_EQ(QFileInfo(recovered).absolutePath(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tessivar/Recovered"));
    EXPECT_TRUE(QFileInfo(QFileInfo(recovered).absolutePath()).isDir());
    EXPECT_TRUE(log.contains(QString(QStringLiteral("the untitled journal was saved as ") + recovered)));
    UserDefaults onDisk(UserDefaults::standard().filePath());
    EXPECT_EQ(onDisk.stringForKey(QStringLiteral("active_journal")), untitled->savedAs.first().toString())
        << "the next start reopens it";

    EXPECT_EQ(failing->keptCopies + untitled->keptCopies + saved->keptCopies, 0);

    // A second signal while ending changes nothing.
    delegate->terminateWithoutQuestions(QStringLiteral("SIGTERM"));
    EXPECT_EQ(saved->saves, 1);
    EXPECT_EQ(untitled->savedAs.size(), 1);
    DialogEngine::setUnattended(false);
}

TEST_F(AppDelegateTest, EndingWithAJournalThatNothingCanSaveKeepsItsRecoveryCopyAndFails)
{
    tessivar::test::LogCapture log;
    documents.journals.push_back(std::make_unique<FakeJournal>(fileURL("/srv/full/full.tessivar")));
    FakeJournal* full = documents.journals.back().get();
    full->failSave = full->failSaveAs = true;
    documents.journals.push_back(std::make_unique<FakeJournal>(fileURL("/srv/work/work.tessivar")));
    FakeJournal* fine = documents.journals.back().get();

    EXPECT_FALSE(delegate->terminateWithoutQuestions(QStringLiteral("SIGTERM")));
    EXPECT_EQ(full->keptCopies, 1);
    EXPECT_EQ(fine->saves, 1);
    EXPECT_EQ(fine->keptCopies, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("could not save the journal /srv/full/full.tessivar as ")));
    DialogEngine::setUnattended(false);
}

TEST_F(AppDelegateTest, TheMasterIndexIsSavedLastWhenEnding)
{
    documents.journals.push_back(std::make_unique<FakeJournal>(fileURL("/srv/work/work.tessivar")));
    OrderedIndex index;
    index.journal = documents.journals.back().get();
    delegate->indexDocument = &index;
    delegate->terminateWithoutQuestions(QStringLiteral("SIGTERM"));
    // Each journal save replaced its rows in the index; the last index save comes after them.
    ASSERT_FALSE(index.journalSavesAtIndexSave.isEmpty());
    EXPECT_EQ(index.journalSavesAtIndexSave.last(), 1);
    DialogEngine::setUnattended(false);
}

TEST_F(AppDelegateTest, ServicesEntryRecordsThePasteboardIntoTheCurrentJournalOnly)
{
    QString error;
    delegate->handleFromServiceUserDataError(nullptr, QString(), &error);
    EXPECT_TRUE(delegate->pasteboardContexts.isEmpty()) << "no journal records, nothing is made";
    FakeJournal current(fileURL("/srv/work.tessivar"));
    FakeJournal active(fileURL("/srv/other.tessivar"));
    delegate->setCurrentJournal(&current);
    delegate->setActiveJournal(&active);
    delegate->handleFromServiceUserDataError(nullptr, QString(), &error);
    EXPECT_EQ(delegate->pasteboardContexts, QList<platform::ObjectContext*>{current.managedObjectContext()});
    EXPECT_TRUE(error.isEmpty());
}

TEST(AppDelegateRecovered, RecoveredJournalsAreNamedByTimeAndNeverReuseAFolder)
{
    const QDateTime when(QDate(2026, 12, 18), QTime(17, 5, 9));
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tessivar/Recovered");
    EXPECT_EQ(AppDelegate::recoveredJournalURL(when).toLocalFile(),
              folder + QStringLiteral("/2026-12-18 17.05.09.tessivar"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/2026-12-18 17.05.09")));
    EXPECT_EQ(AppDelegate::recoveredJournalURL(when).toLocalFile(),
              folder + QStringLiteral("/2026-12-18 17.05.09 2.tessivar"));
}

TEST_F(AppDelegateTest, InstallationStampIsMadeOnceAndNamesTheFeed)
{
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObjectForKey(QStringLiteral("https://updates.example.org/feed/"), QStringLiteral("update_feed_endpoint"));
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    delegate->setupUpdater();
    const QString stamp = defaults.stringForKey(QStringLiteral("app_tm_seed"));
    bool ok = false;
    const qint64 seconds = stamp.toLongLong(&ok, 16);
    ASSERT_TRUE(ok) << stamp.toStdString();
    EXPECT_EQ(stamp, stamp.toUpper());
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, QDateTime::currentSecsSinceEpoch());
    EXPECT_EQ(delegate->updater()->feedURL(),
              QUrl(QString(QStringLiteral("https://updates.example.org/feed/tessivar?t=") + stamp)));
    delegate->applicationWillTerminate();

    // The second launch reads the stamp back from disk.
    UserDefaults secondLaunch(defaults.filePath());
    EXPECT_EQ(secondLaunch.stringForKey(QStringLiteral("app_tm_seed")), stamp);
    defaults.setObjectForKey(QStringLiteral("1"), QStringLiteral("app_tm_seed"));
    delegate->setupUpdater();
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("app_tm_seed")), QStringLiteral("1"));
    EXPECT_EQ(delegate->updater()->feedURL().query(), QStringLiteral("t=1"));
}

TEST_F(AppDelegateTest, NewNoteNeedsTheActiveJournalAndMakesTheFileBeforeTheEntry)
{
    // The active context falls back to the shared store, which must not count as a journal.
    delegate->setActiveJournalManagedObjectContext(nullptr);
    delegate->createNoteDocument();
    ASSERT_EQ(dialogs->requests().size(), 1);
    EXPECT_EQ(dialogs->requests().at(0).title, QStringLiteral("no document"));
    EXPECT_TRUE(delegate->entries.isEmpty());

    // A notes folder that cannot be made: no file, so no entry points at a missing file.
    FakeJournal journal(QUrl(), QStringLiteral("/dev/null/Notes"));
    delegate->setActiveJournal(&journal);
    delegate->createNoteDocument();
    EXPECT_TRUE(delegate->entries.isEmpty());
    EXPECT_EQ(dialogs->requests().size(), 2);
    EXPECT_TRUE(documents.notes.isEmpty());
}

TEST(AppDelegateNote, NewNoteCopiesTheBundlesTemplate)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString resources = root.filePath(QStringLiteral("share/tessivar"));
    ASSERT_TRUE(QDir().mkpath(resources + QStringLiteral("/NoteTemplate.tessinoted")));
    QFile text(resources + QStringLiteral("/NoteTemplate.tessinoted/TXT.rtf"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("{\\rtf1 }");
    text.close();
    ::setenv("TESSIVAR_BUNDLE_ROOT", root.path().toLocal8Bit().constData(), 1);

    DialogEngine::setInstance(std::make_unique<FakeDialogEngine>());
    ApplicationService service(tessivar::test::uniqueServiceName());
    FakeDocuments documents;
    NoteDelegate delegate(service, &documents);
    QTemporaryDir folder;
    const QString notes = folder.filePath(QStringLiteral("Notes"));
    FakeJournal journal(QUrl(), notes);
    delegate.setActiveJournal(&journal);
    delegate.createNoteDocument();
    delegate.createNoteDocument();

    ASSERT_EQ(delegate.entries.size(), 2);
    EXPECT_TRUE(delegate.entries.at(0).fileExisted);
    EXPECT_TRUE(delegate.entries.at(0).made);
    EXPECT_EQ(delegate.entries.at(0).context, journal.managedObjectContext());
    const QString first = notes + QStringLiteral("/Untitled Note.tessinoted");
    EXPECT_EQ(delegate.entries.at(0).file, QUrl::fromLocalFile(first));
    EXPECT_TRUE(QFileInfo::exists(first + QStringLiteral("/TXT.rtf")));
    EXPECT_NE(delegate.entries.at(1).file, delegate.entries.at(0).file) << "a free name for the second note";
    EXPECT_TRUE(delegate.entries.at(1).fileExisted);
    EXPECT_EQ(documents.notes.size(), 2);
    DialogEngine::setInstance(nullptr);
}

} // namespace

#include "AppDelegate_test.moc"
