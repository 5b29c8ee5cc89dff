#include "Tessivar/window/JournalDocument.h"

#include "Stroven/SearchEngine/MYFileSearchDelegate.h"
#include "Stroven/SearchEngine/MYSearchEngine.h"
#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentHost.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/StoreJournals.h"
#include "Tessivar/window/InspectorController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/files/XdgTrash.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/pasteboard/Pasteboard.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include "JournalWindowFixture.h"
#include "platform/ipc/IpcTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessivar;
namespace ext = stroven::MyManagedObjectContext_ext;

namespace {

QVariant wrap(QObject* o)
{
    return QVariant::fromValue<QObject*>(o);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The journal opened in its window, with fake panels and dialogs.
struct CommandsFixture : OpenJournalFixture<>
{
    FakeDialogsAndPanels fakes;
    platform::dialogs::FakeDialogEngine* dialogs = fakes.dialogs;
    platform::FakeFilePanelEngine* panels = fakes.panels;

    void SetUp() override
    {
        OpenJournalFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(doc(), nullptr);
    }

    JournalDocument* doc() const { return mainWindow(); }
    platform::ObjectContext* context() const { return store->managedObjectContext(); }
    QString support() const { return QDir::cleanPath(store->journalSupport()); }

    int made = 0;

    // The list shows the latest end first: each entry ends a minute before the one made before it, so
    // selections run in the order the entries were made.
    platform::ManagedObject* entry(const QString& recid, const QString& url, const QString& title = QString())
    {
        const QDateTime end = QDateTime::currentDateTime().addSecs(-60 * ++made);
        platform::ManagedObject* e = context()->insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("recid"), recid);
        e->setValueForKey(QStringLiteral("app_name"), QStringLiteral("Editor"));
        e->setValueForKey(QStringLiteral("win_name"), title.isEmpty() ? recid : title);
        e->setValueForKey(QStringLiteral("url_path"), url);
        e->setValueForKey(QStringLiteral("start_date"), end.addSecs(-30));
        e->setValueForKey(QStringLiteral("end_date"), end);
        e->setValueForKey(QStringLiteral("stare_count"), 3);
        QCoreApplication::processEvents();
        return e;
    }
    platform::ManagedObject* fileEntry(const QString& recid, const QString& file)
    {
        return entry(recid, fileURLTextForPath(file));
    }

    void select(const QList<platform::ManagedObject*>& entries)
    {
        QVariantList values;
        for (platform::ManagedObject* e : entries)
            values << wrap(e);
        ASSERT_TRUE(doc()->allJournalEntries()->setSelectedObjects(values) || values.isEmpty());
    }

    QStringList recids() const
    {
        QStringList ids;
        for (platform::ManagedObject* e :
             ext::entitiesMatching(context(), QStringLiteral("JournalEntry"), platform::Predicate::truePredicate()).value_or(
                 QList<platform::ManagedObject*>()))
            if (!e->isDeleted())
                ids << e->valueForKey(QStringLiteral("recid")).toString();
        ids.sort();
        return ids;
    }

    QStringList dialogTitles() const
    {
        QStringList titles;
        for (const auto& r : dialogs->requests())
            titles << r.title;
        return titles;
    }

    static QStringList trashed()
    {
        return QDir(platform::XdgTrash::home().filesPath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }
};

TEST_F(CommandsFixture, ExportChoosesTheFormatByExtensionAndReportsFailures)
{
    entry(QStringLiteral("A1"), QStringLiteral("https://example.org/a"), QStringLiteral("say \"hi\""));
    entry(QStringLiteral("B2"), QStringLiteral("https://example.org/b"));
    doc()->allJournalEntries()->setFilterQuery(QStringLiteral("recid == \"A1\""));
    ASSERT_EQ(doc()->allJournalEntries()->arrangedCount(), 1);
    recordRelation(context(), QStringLiteral("A1"), QStringLiteral("B2"), 1);

    const QString csv = folder.filePath(QStringLiteral("out.CSV"));
    const QString xml = folder.filePath(QStringLiteral("out.xml"));
    const QString txt = folder.filePath(QStringLiteral("out.txt"));
    panels->answerSave(csv);
    panels->answerSave(xml);
    panels->answerSave(txt);
    const QString unwritable = folder.filePath(QStringLiteral("no such folder/out.xml"));
    panels->answerSave(unwritable);
    for (int i = 0; i < 4; ++i)
        doc()->exportJournal();

    ASSERT_EQ(panels->saveRequests().size(), 4);
    EXPECT_EQ(panels->saveRequests().first().nameFieldStringValue, QStringLiteral("Work.xml"));
    EXPECT_TRUE(panels->saveRequests().first().allowedExtensions.isEmpty());

    QFile c(csv);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    const QByteArray csvText = c.readAll();
    EXPECT_TRUE(csvText.contains("\"say \"\"hi\"\"\"")) << csvText.constData();
    EXPECT_FALSE(csvText.contains("B2"));

    // The listed entries only, and every relation of the journal.
    QFile x(xml);
    ASSERT_TRUE(x.open(QIODevice::ReadOnly));
    const QByteArray xmlText = x.readAll();
    EXPECT_TRUE(xmlText.contains("A1"));
    EXPECT_EQ(xmlText.count("<entry id="), 1) << xmlText.constData();
    EXPECT_TRUE(xmlText.contains("B2")) << "the relation travels";

    EXPECT_FALSE(QFile::exists(txt));
    const QList<platform::dialogs::DialogRequest> shown = dialogs->requests();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].title, QStringLiteral("Tessivar can export data as XML or CSV files only."));
    EXPECT_TRUE(shown[1].informativeText.startsWith(unwritable + u'\n')) << shown[1].informativeText.toStdString();

    // Cancel does nothing.
    doc()->exportJournal();
    EXPECT_EQ(dialogs->requests().size(), 2);
}

TEST_F(CommandsFixture, UntitledJournalPresetsNoExportName)
{
    QString why;
    JournalHandle* untitled = documents->openUntitledDocument(&why);
    ASSERT_NE(untitled, nullptr) << why.toStdString();
    auto* other = qobject_cast<JournalDocumentStore*>(untitled->journalObject());
    auto* window = qobject_cast<JournalDocument*>(other->parentWindowController());
    ASSERT_NE(window, nullptr);
    window->exportJournal();
    ASSERT_EQ(panels->saveRequests().size(), 1);
    EXPECT_TRUE(panels->saveRequests().first().nameFieldStringValue.isEmpty());
}

TEST_F(CommandsFixture, ImportReadsXmlOnlyAndAlertsOnBadFiles)
{
    entry(QStringLiteral("K1"), QStringLiteral("https://example.org/k"));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    const QString broken = folder.filePath(QStringLiteral("broken.XML"));
    const QString one = folder.filePath(QStringLiteral("one.xml"));
    ASSERT_TRUE(writeFile(text, "<entry/>"));
    ASSERT_TRUE(writeFile(broken, "<journal><entry><id>"));
    ASSERT_TRUE(writeFile(one, "<journal><entry id=\"6F9619FF-8B86-D011-B42D-00CF4FC964FF\">"
                               "<win_name>Imported</win_name></entry></journal>"));
    panels->answerOpen({text});
    panels->answerOpen({broken});
    doc()->importJournal();
    doc()->importJournal();
    EXPECT_EQ(recids(), QStringList{QStringLiteral("K1")});
    ASSERT_EQ(dialogs->requests().size(), 2);
    EXPECT_EQ(dialogs->requests()[0].title, QStringLiteral("Tessivar can import data from XML files only."));
    EXPECT_TRUE(dialogs->requests()[1].informativeText.startsWith(broken + u'\n'));

    panels->answerOpen({one});
    doc()->importJournal();
    EXPECT_EQ(recids(), (QStringList{QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF"), QStringLiteral("K1")}));
    EXPECT_EQ(dialogs->requests().size(), 2);
}

TEST_F(CommandsFixture, DeleteAsksOnlyAboutJournalFilesAndNotes)
{
    const QString documentsFolder = store->JOURNAL_SUPPORT_PATH_DOCUMENTS();
    const QString kept = documentsFolder + QStringLiteral("/kept.txt");
    const QString gone = documentsFolder + QStringLiteral("/a*.txt");
    const QString sibling = documentsFolder + QStringLiteral("/ab.txt");
    const QString outsideNote = folder.filePath(QStringLiteral("elsewhere/idea.tessinoted"));
    const QString outside = folder.filePath(QStringLiteral("x"));
    const QString scrap = store->JOURNAL_SUPPORT_PATH_SCRAPS() + QStringLiteral("/clip.rtf");
    for (const QString& f : {kept, gone, sibling, outside, scrap})
        ASSERT_TRUE(writeFile(f, "data"));
    ASSERT_TRUE(QDir().mkpath(outsideNote));
    ASSERT_TRUE(writeFile(outsideNote + QStringLiteral("/note.rtf"), "note"));

    auto* web = entry(QStringLiteral("WEB"), QStringLiteral("https://example.org"));
    auto* keep = fileEntry(QStringLiteral("KEEP"), kept);
    auto* drop = fileEntry(QStringLiteral("DROP"), gone);
    auto* note = fileEntry(QStringLiteral("NOTE"), outsideNote);
    auto* escape = entry(QStringLiteral("ESC"), fileURLTextForPath(support() + QStringLiteral("/../x")));
    auto* clip = fileEntry(QStringLiteral("SCRAP"), scrap);
    select({web, keep, drop, note, escape, clip});
    dialogs->answerWithButton(QStringLiteral("Remove From Set Only"));
    dialogs->answerWithButton(QStringLiteral("Delete File"));
    dialogs->answerWithButton(QStringLiteral("Delete File"));
    dialogs->answerWithButton(QStringLiteral("Remove From Set Only"));
    doc()->deleteEntries();

    const QList<platform::dialogs::DialogRequest> asked = dialogs->requests();
    ASSERT_EQ(asked.size(), 4);
    const platform::dialogs::DialogRequest& q = asked.first();
    EXPECT_EQ(q.title, QStringLiteral("You are about to delete externally linked file"));
    EXPECT_EQ(q.informativeText, QStringLiteral("Are you sure you want to delete it from the file system?\n") + kept);
    EXPECT_EQ(q.style, platform::dialogs::AlertStyle::Warning);
    EXPECT_EQ(q.buttons, (QStringList{QStringLiteral("Remove From Set Only"), QStringLiteral("Delete File"),
                                      QStringLiteral("Cancel")}));
    EXPECT_TRUE(asked[1].informativeText.endsWith(gone));
    EXPECT_TRUE(asked[2].informativeText.endsWith(outsideNote));

    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(gone));
    EXPECT_TRUE(QFile::exists(sibling)) << "the name is never a pattern";
    EXPECT_FALSE(QFileInfo::exists(outsideNote));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(scrap)) << "the user's answer holds for the journal's scraps too";
    EXPECT_TRUE(trashed().contains(QStringLiteral("a*.txt")));
    EXPECT_TRUE(trashed().contains(QStringLiteral("idea.tessinoted")));
    EXPECT_FALSE(trashed().contains(QStringLiteral("kept.txt")));
    EXPECT_TRUE(QFile::exists(platform::XdgTrash::home().infoPath() + QStringLiteral("/a*.txt.trashinfo")));
    EXPECT_TRUE(recids().isEmpty());
    EXPECT_TRUE(doc()->allJournalEntries()->selectedObjects().isEmpty());
    EXPECT_TRUE(inspector.selectedObjects()->arrangedObjects().isEmpty());
}

// The hits of a full-text search of the journal's index.
class Hits : public QObject, public stroven::MYFileSearchDelegate
{
public:
    void fileSearchReturnedResult(QObject*, const QList<stroven::MYFoundItem>& result) override
    {
        for (const stroven::MYFoundItem& item : result)
            urls << item.url().toString();
    }
    QStringList urls;
};

TEST_F(CommandsFixture, DeleteTakesTheEntriesOutOfTheFullTextIndex)
{
    ASSERT_NE(store->searchEngine(), nullptr);
    const auto search = [this](const char* word) {
        Hits hits;
        store->searchEngine()->fulltextSearchWithQueryDelegate(QString::fromUtf8(word), &hits);
        return hits.urls;
    };
    // A file of the journal, indexed as its entry was recorded; a page, by its recorded text.
    const QString file = store->JOURNAL_SUPPORT_PATH_DOCUMENTS() + QStringLiteral("/indexed words.txt");
    ASSERT_TRUE(writeFile(file, "zebrafinch"));
    auto* local = fileEntry(QStringLiteral("FILE"), file);
    auto* page = entry(QStringLiteral("PAGE"), QStringLiteral("https://example.org/page"));
    entry(QStringLiteral("OTHER"), QStringLiteral("https://example.org/other"));
    // As the recorder indexes files: by their plain file URL.
    store->addURLToIndex(QUrl::fromLocalFile(file));
    store->addStringToIndexWithURL(QStringLiteral("quokkaword"),
                                   QUrl(QStringLiteral("https://example.org/page")));
    store->addStringToIndexWithURL(QStringLiteral("wombatword"),
                                   QUrl(QStringLiteral("https://example.org/other")));
    ASSERT_EQ(search("zebrafinch").size(), 1);
    ASSERT_EQ(search("quokkaword").size(), 1);

    // The file stays on disk, and still its words leave the index with the entry.
    select({local, page});
    dialogs->answerWithButton(QStringLiteral("Remove From Set Only"));
    doc()->deleteEntries();
    ASSERT_EQ(recids(), QStringList{QStringLiteral("OTHER")});
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(search("zebrafinch").isEmpty()) << search("zebrafinch").join(u' ').toStdString();
    EXPECT_TRUE(search("quokkaword").isEmpty());
    EXPECT_EQ(search("wombatword"), QStringList{QStringLiteral("https://example.org/other")});
}

TEST_F(CommandsFixture, DeleteCancelledAtAnyQuestionChangesNothing)
{
    const QString documentsFolder = store->JOURNAL_SUPPORT_PATH_DOCUMENTS();
    QList<platform::ManagedObject*> entries;
    for (const QString& name : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
        ASSERT_TRUE(writeFile(documentsFolder + u'/' + name, "data"));
        entries << fileEntry(name, documentsFolder + u'/' + name);
    }
    select(entries);
    const QStringList trashBefore = trashed();
    dialogs->answerWithButton(QStringLiteral("Delete File"));
    dialogs->answerWithButton(QStringLiteral("Cancel"));
    doc()->deleteEntries();
    EXPECT_EQ(dialogs->requests().size(), 2);
    EXPECT_EQ(recids().size(), 3);
    EXPECT_TRUE(QFile::exists(documentsFolder + QStringLiteral("/one")));
    EXPECT_EQ(trashed(), trashBefore);
    EXPECT_EQ(doc()->allJournalEntries()->selectedObjects().size(), 3);
}

TEST_F(CommandsFixture, DeleteReportsATrashFailureAndKeepsThatEntry)
{
    // A file name the trash cannot take: the file is already gone.
    const QString missing = store->JOURNAL_SUPPORT_PATH_DOCUMENTS() + QStringLiteral("/missing.txt");
    auto* e = fileEntry(QStringLiteral("MISS"), missing);
    auto* web = entry(QStringLiteral("WEB"), QStringLiteral("https://example.org"));
    select({e, web});
    dialogs->answerWithButton(QStringLiteral("Delete File"));
    doc()->deleteEntries();
    ASSERT_EQ(dialogs->requests().size(), 2);
    EXPECT_TRUE(dialogs->requests()[1].informativeText.startsWith(missing + u'\n'));
    EXPECT_EQ(recids(), QStringList{QStringLiteral("MISS")});
}

TEST_F(CommandsFixture, RemoveRecordIDTakesTheIdAsAValue)
{
    entry(QStringLiteral("a\"b' OR 1"), QStringLiteral("https://example.org/1"));
    entry(QStringLiteral("other"), QStringLiteral("https://example.org/2"));
    doc()->removeRecordID(QStringLiteral("a\"b' OR 1"));
    EXPECT_EQ(recids(), QStringList{QStringLiteral("other")});
    EXPECT_TRUE(dialogs->requests().isEmpty());
}

TEST_F(CommandsFixture, MakeRelatedCountsEachPairBothWays)
{
    auto* a = entry(QStringLiteral("RA"), QStringLiteral("https://example.org/a"));
    auto* b = entry(QStringLiteral("RB"), QStringLiteral("https://example.org/b"));
    const auto relations = [this] {
        QStringList rows;
        for (platform::ManagedObject* r :
             ext::entitiesMatching(context(), QStringLiteral("RelationEntry"), platform::Predicate::truePredicate()).value_or(
                 QList<platform::ManagedObject*>()))
            rows << r->valueForKey(QStringLiteral("fromEntry")).toString() + u'>' +
                        r->valueForKey(QStringLiteral("toEntry")).toString();
        rows.sort();
        return rows;
    };
    select({a});
    doc()->makeRelated();
    select({});
    doc()->makeRelated();
    EXPECT_TRUE(relations().isEmpty());

    inspector.setSelectedRecords(QVariant(QVariantList{wrap(a)}));
    select({a, b});
    doc()->makeRelated();
    EXPECT_EQ(relations(), (QStringList{QStringLiteral("RA>RB"), QStringLiteral("RB>RA")}));
    EXPECT_FALSE(inspector.relatedObjects()->arrangedObjects().isEmpty()) << "the inspector shows them at once";
}

TEST_F(CommandsFixture, TakeItemHomeCopiesOutsideFilesOnly)
{
    const QString outside = folder.filePath(QStringLiteral("report.txt"));
    const QString inside = store->JOURNAL_SUPPORT_PATH_DOCUMENTS() + QStringLiteral("/here.txt");
    ASSERT_TRUE(writeFile(outside, "report"));
    ASSERT_TRUE(writeFile(inside, "here"));
    auto* out = fileEntry(QStringLiteral("OUT"), outside);
    auto* in = fileEntry(QStringLiteral("IN"), inside);
    auto* web = entry(QStringLiteral("WEB"), QStringLiteral("https://example.org"));
    auto* lost = fileEntry(QStringLiteral("LOST"), folder.filePath(QStringLiteral("nowhere.txt")));
    const QString inURL = in->valueForKey(QStringLiteral("url_path")).toString();
    const QString lostURL = lost->valueForKey(QStringLiteral("url_path")).toString();
    doc()->takeItemHome(QVariantList{wrap(out), wrap(in), wrap(web), wrap(lost)});

    EXPECT_EQ(out->valueForKey(QStringLiteral("url_path")).toString(), QStringLiteral("./Documents/report.txt"));
    EXPECT_TRUE(QFile::exists(store->JOURNAL_SUPPORT_PATH_DOCUMENTS() + QStringLiteral("/report.txt")));
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(in->valueForKey(QStringLiteral("url_path")).toString(), inURL);
    EXPECT_EQ(web->valueForKey(QStringLiteral("url_path")).toString(), QStringLiteral("https://example.org"));
    EXPECT_EQ(lost->valueForKey(QStringLiteral("url_path")).toString(), lostURL);
    ASSERT_EQ(dialogs->requests().size(), 1);
    EXPECT_TRUE(dialogs->requests()[0].informativeText.contains(QStringLiteral("nowhere.txt")));
}

TEST_F(CommandsFixture, ToggleAutoRecordingMakesTheJournalCurrentThenNegates)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    JournalDocumentHost& host = JournalDocumentHost::instance();
    host.setCurrentJournal(nullptr);
    defaults.setBoolForKey(false, QStringLiteral("do_record"));
    doc()->toggleAutoRecording();
    EXPECT_EQ(host.currentJournal(), store);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("do_record")));
    EXPECT_EQ(delegate->statusImageName(), QStringLiteral("recording"));
    doc()->toggleAutoRecording();
    EXPECT_FALSE(defaults.boolForKey(QStringLiteral("do_record")));
    EXPECT_EQ(delegate->statusImageName(), QStringLiteral("pause"));
    EXPECT_EQ(host.currentJournal(), store);
    // Not current again: on, whatever it was.
    host.setCurrentJournal(nullptr);
    defaults.setBoolForKey(true, QStringLiteral("do_record"));
    doc()->toggleAutoRecording();
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("do_record")));
    defaults.removeObjectForKey(QStringLiteral("do_record"));
}

TEST_F(CommandsFixture, CopyPutsPlainTextOnly)
{
    platform::Pasteboard::general().setStringForType(QStringLiteral("https://old"), platform::PasteboardType::URL);
    select({entry(QStringLiteral("C1"), QStringLiteral("https://example.org/c"), QStringLiteral("Copied title"))});
    doc()->copy();
    const platform::Pasteboard& pasteboard = platform::Pasteboard::general();
    EXPECT_EQ(pasteboard.types(), QStringList{platform::PasteboardType::String});
    const QString text = pasteboard.stringForType(platform::PasteboardType::String).value_or(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("Copied title"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("https://example.org/c")));
}

} // namespace
