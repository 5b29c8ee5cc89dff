#include "Tessivar/windows/NoteDocument.h"

#include "Stroven/SearchEngine/MYFileSearchDelegate.h"
#include "Stroven/SearchEngine/MYSearchEngine.h"
#include "Stroven/foundation/myevents.h"
#include "Stroven/interface/NSWindow_ext.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/StoreJournals.h"
#include "Tessivar/windows/NoteTextView.h"
#include "Tessivar/windows/NoteWindow.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/WindowController.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/ipc/IpcTestSupport.h"
#include "tests/platform/documents/DocumentTesting.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfdPackage.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

class EventCounter : public QObject
{
    Q_OBJECT
public:
    int count = 0;
    Q_INVOKABLE void received() { ++count; }
};

QString writeNote(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QTextDocument doc;
    doc.setPlainText(text);
    EXPECT_TRUE(platform::richtext::writeRtfdPackage(path, doc, {}));
    return path;
}

bool waitUntilActive(QWidget* w)
{
    for (int i = 0; i < 100 && !w->isActiveWindow(); ++i)
        QTest::qWait(20);
    return w->isActiveWindow();
}

struct Journals
{
    Journals()
    {
        JournalDocumentStore::registerDocumentType(controller);
        NoteDocument::registerDocumentType(controller);
        QString why;
        store = createJournalAt(dir.filePath(QStringLiteral("My Journal")), &why);
        EXPECT_FALSE(store.isEmpty()) << qPrintable(why);
        journal = qobject_cast<JournalDocumentStore*>(
            controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(store), false, &why));
        EXPECT_NE(journal, nullptr) << qPrintable(why);
    }
    QString folder() const { return QFileInfo(store).absolutePath(); }
    platform::ManagedObject* entry(const QString& urlPath, const QString& recid)
    {
        auto* e = journal->managedObjectContext()->insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("url_path"), urlPath);
        e->setValueForKey(QStringLiteral("recid"), recid);
        return e;
    }
    NoteDocument* open(const QString& path)
    {
        QString why;
        auto* note = qobject_cast<NoteDocument*>(
            controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), true, &why));
        EXPECT_NE(note, nullptr) << qPrintable(why);
        return note;
    }
    QTemporaryDir dir;
    platform::DocumentController controller;
    QString store;
    JournalDocumentStore* journal = nullptr;
};

TEST(NoteDocument, FindsItsEntryInTheJournalThatHoldsIt)
{
    Journals j;
    ASSERT_NE(j.journal, nullptr);
    const QString f = j.folder();
    const QString relative = writeNote(f + QStringLiteral("/Notes/A b.tessinoted"), QStringLiteral("a"));
    const QString full = writeNote(f + QStringLiteral("/Scraps/S.tessinoted"), QStringLiteral("s"));
    const QString both = writeNote(f + QStringLiteral("/Notes/Scraps/N.tessinoted"), QStringLiteral("n"));
    j.entry(QStringLiteral("./Notes/A%20b.tessinoted"), QStringLiteral("R1"));
    j.entry(fileURLTextForPath(full), QStringLiteral("R2"));
    j.entry(QStringLiteral("./Notes/Scraps/N.tessinoted"), QStringLiteral("R3"));
    // A journal folder without a store file, and a journal that is not open.
    const QString noStore = writeNote(j.dir.filePath(QStringLiteral("Loose/Notes/L.tessinoted")), QStringLiteral("l"));
    QString why;
    const QString closed = createJournalAt(j.dir.filePath(QStringLiteral("Closed")), &why);
    const QString ofClosed = writeNote(QFileInfo(closed).absolutePath() + QStringLiteral("/Notes/C.tessinoted"), QStringLiteral("c"));

    const struct
    {
        QString path;
        const char* recid; // nullptr: no entry
    } cases[] = {{relative, "R1"}, {full, "R2"}, {both, "R3"}, {noStore, nullptr}, {ofClosed, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.path));
        NoteDocument* note = j.open(c.path);
        ASSERT_NE(note, nullptr);
        platform::ManagedObject* item = note->currentItem();
        if (!c.recid) {
            EXPECT_EQ(item, nullptr);
            continue;
        }
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->valueForKey(QStringLiteral("recid")).toString(), QLatin1String(c.recid));
    }
}

TEST(NoteDocument, ClassAnswersLevelsAndTheTextView)
{
    NoteDocument note;
    EXPECT_FALSE(note.autosavesInPlace());
    EXPECT_FALSE(note.autosavesDrafts());
    EXPECT_FALSE(note.preservesVersions());
    EXPECT_EQ(note.windowNibName(), QStringLiteral("NoteDocument"));
    EXPECT_EQ(note.fileAttributesToWriteToURL({}, {}, platform::Document::SaveOperation::Save, {}, nullptr),
              (QVariantMap{{QStringLiteral("NSFileExtensionHidden"), true}}));

    const struct
    {
        int type;
        bool top, bottom;
    } levels[] = {{0, false, false}, {1, true, false}, {2, false, true}, {7, false, false}};
    for (const auto& l : levels) {
        platform::UserDefaults::standard().setObjectForKey(l.type, QStringLiteral("default_note_window_type"));
        NoteWindow window;
        EXPECT_EQ(stroven::NSWindow_ext::topMost(&window), l.top) << l.type;
        EXPECT_EQ(stroven::NSWindow_ext::bottomMost(&window), l.bottom) << l.type;
        EXPECT_TRUE(window.inherits("tessivar::NoteWindow"));
    }
    platform::UserDefaults::standard().setObjectForKey(0, QStringLiteral("default_note_window_type"));

    NoteWindow zoomed;
    zoomed.show();
    zoomed.setWindowState(Qt::WindowMaximized);
    QTest::qWait(50);
    EXPECT_FALSE(zoomed.windowState() & Qt::WindowMaximized) << "zooming is turned back";

    NoteTextView view;
    const QMargins m = view.textInsets();
    EXPECT_EQ(m, QMargins(3, 8, 3, 8));
}

TEST(NoteDocument, SavingFromTheTextKeepsTheCaretAndEachSaveIsAnnounced)
{
    Journals j;
    const QString path = writeNote(j.folder() + QStringLiteral("/Notes/K.tessinoted"), QStringLiteral("hello world"));
    NoteDocument* note = j.open(path);
    ASSERT_NE(note, nullptr);
    NoteTextView* view = note->textView();
    ASSERT_NE(view, nullptr);
    note->documentWindow()->show();
    view->setFocus();
    QTextCursor c = view->textCursor();
    c.setPosition(5);
    view->setTextCursor(c);
    view->insertPlainText(QStringLiteral(","));
    EXPECT_TRUE(note->isDocumentEdited());

    EventCounter counter;
    stroven::bind_event(nullptr, QStringLiteral("SYNC_INDEX"), &counter, "received");
    view->saveDocument(view);
    view->saveDocument(view);
    EXPECT_FALSE(note->isDocumentEdited());
    QTest::qWait(300);
    EXPECT_EQ(view->textCursor().position(), 6) << "the caret stays";
    QTest::qWait(1000);
    EXPECT_EQ(counter.count, 2) << "one notice per save";
    stroven::unbind_event(nullptr, QStringLiteral("SYNC_INDEX"), &counter);

    QTextDocument back;
    ASSERT_TRUE(platform::richtext::readRtfdPackage(path, back, nullptr));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("hello, world"));

    // A look at the window: TESSIVAR_GRAB names the picture to write.
    if (qEnvironmentVariableIsSet("TESSIVAR_GRAB")) {
        QTextCursor end(note->attributedString());
        end.movePosition(QTextCursor::End);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        end.insertText(QStringLiteral("\nA bold line"), bold);
        end.insertText(QStringLiteral(" and plain text after it."), QTextCharFormat());
        platform::richtext::insertAttachment(end, {QStringLiteral("paper.pdf"), "%PDF-1.4"});
        QTest::qWait(200);
        note->documentWindow()->grab().save(qEnvironmentVariable("TESSIVAR_GRAB"));
    }
}

// A journal window that notes how it was asked.
class FakeJournalWindow : public platform::WindowController
{
    Q_OBJECT
public:
    QStringList revealed, inspected;
    bool answer = true;
    Q_INVOKABLE bool revealRecordID(const QString& recid)
    {
        revealed << recid;
        return answer;
    }
    Q_INVOKABLE bool inspectRecordID(const QString& recid)
    {
        inspected << recid;
        return answer;
    }
};

TEST(NoteDocument, RevealAndInspectAskTheWindowOfTheJournalThatHoldsTheNote)
{
    Journals j;
    ASSERT_NE(j.journal, nullptr);
    QString why;
    const QString otherStore = createJournalAt(j.dir.filePath(QStringLiteral("Other")), &why);
    auto* other = qobject_cast<JournalDocumentStore*>(
        j.controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(otherStore), false, &why));
    ASSERT_NE(other, nullptr) << qPrintable(why);
    auto* mine = new FakeJournalWindow;
    auto* theirs = new FakeJournalWindow;
    j.journal->addWindowController(mine);
    other->addWindowController(theirs);
    // Two journals with windows; the note is the first one's.
    const QString path = writeNote(j.folder() + QStringLiteral("/Notes/R.tessinoted"), QStringLiteral("r"));
    j.entry(QStringLiteral("./Notes/R.tessinoted"), QStringLiteral("RID"));
    NoteDocument* note = j.open(path);
    ASSERT_NE(note, nullptr);

    note->revealInDocument(nullptr);
    EXPECT_EQ(mine->revealed, QStringList{QStringLiteral("RID")});
    EXPECT_TRUE(mine->window()->isVisible()) << "the journal's window comes forward";
    note->showInspectorPanel(nullptr);
    EXPECT_EQ(mine->inspected, QStringList{QStringLiteral("RID")});
    EXPECT_TRUE(theirs->revealed.isEmpty() && theirs->inspected.isEmpty());

    // An entry the window does not find leaves the window where it is.
    mine->window()->hide();
    mine->answer = false;
    note->revealInDocument(nullptr);
    EXPECT_FALSE(mine->window()->isVisible());

    // A note without an entry asks nobody.
    NoteDocument* loose = j.open(writeNote(j.folder() + QStringLiteral("/Notes/L.tessinoted"), QStringLiteral("l")));
    loose->revealInDocument(nullptr);
    loose->showInspectorPanel(nullptr);
    EXPECT_EQ(mine->revealed.size(), 2);
    EXPECT_EQ(mine->inspected.size(), 1);
}

// The program's documents and delegate, as they run, over one journal with a file.
struct Program
{
    Program() : service(tessivar::test::uniqueServiceName()), delegate(service, &documents)
    {
        documents.setDelegate(&delegate);
        QString why;
        store = createJournalAt(dir.filePath(QStringLiteral("Diary")), &why);
        // With its window, as the program opens journals.
        auto* opened = controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(store), true, &why);
        EXPECT_NE(opened, nullptr) << qPrintable(why);
        journal = qobject_cast<JournalDocumentStore*>(opened);
        EXPECT_FALSE(documents.openJournals().isEmpty());
        if (!documents.openJournals().isEmpty())
            delegate.setActiveJournal(documents.openJournals().constFirst());
    }
    QList<NoteDocument*> notes() const
    {
        QList<NoteDocument*> out;
        for (platform::Document* d : controller.documents())
            if (auto* n = qobject_cast<NoteDocument*>(d))
                out << n;
        return out;
    }
    QString notesFolder() const { return QFileInfo(store).absolutePath() + QStringLiteral("/Notes"); }

    QTemporaryDir dir;
    platform::DocumentController controller;
    StoreJournals documents{controller};
    platform::ipc::ApplicationService service;
    AppDelegate delegate;
    QString store;
    JournalDocumentStore* journal = nullptr;
};

// Closing a note with unsaved typing asks; an untitled one is saved where the user says, offered the
// active journal's Notes folder, and takes the file's name as its title.
TEST(NoteDocument, ClosingAnEditedNoteAsksAndAnUntitledOneIsSavedWhereTheUserSays)
{
    Program p;
    ASSERT_NE(p.journal, nullptr);
    auto& dialogs = tessivar::test::fakeDialogs();
    auto& panels = tessivar::test::fakePanels();
    const auto make = [&] {
        QString why;
        auto* note = qobject_cast<NoteDocument*>(p.controller.makeUntitledDocumentOfType(NoteDocument::documentType(), &why));
        EXPECT_NE(note, nullptr) << qPrintable(why);
        p.controller.addDocument(note);
        note->makeWindowControllers();
        note->showWindows();
        return note;
    };

    // Nothing typed: it closes without a question.
    NoteDocument* blank = make();
    EXPECT_TRUE(blank->frameName().isEmpty()) << "an untitled note keeps no frame";
    EXPECT_TRUE(blank->windowControllers().constFirst()->performClose());
    EXPECT_TRUE(dialogs.requests().isEmpty());

    QPointer<NoteDocument> note = make();
    QTextCursor(note->attributedString()).insertText(QStringLiteral("an idea"));
    ASSERT_TRUE(note->isDocumentEdited());
    platform::WindowController* window = note->windowControllers().constFirst();
    dialogs.answerWithButton(QStringLiteral("Cancel"));
    EXPECT_FALSE(window->performClose());
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().constFirst().buttons,
              (QStringList{QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}));
    EXPECT_TRUE(note && note->documentWindow()->isVisible());

    // Save: the panel, which the user cancels; then the panel again, answered.
    dialogs.answerWithButton(QStringLiteral("Save"));
    EXPECT_FALSE(window->performClose()) << "a cancelled panel keeps the note open";
    ASSERT_TRUE(note);
    ASSERT_EQ(panels.saveRequests().size(), 1);
    const platform::SavePanelRequest asked = panels.saveRequests().constFirst();
    EXPECT_EQ(asked.directory, p.notesFolder());
    EXPECT_EQ(asked.allowedExtensions, QStringList{QStringLiteral("tessinoted")});
    EXPECT_TRUE(asked.extensionHidden);
    const QString path = p.notesFolder() + QStringLiteral("/Idea.tessinoted");
    panels.answerSave(path);
    dialogs.answerWithButton(QStringLiteral("Save"));
    EXPECT_TRUE(window->performClose());
    tessivar::test::processDeletes();
    EXPECT_TRUE(p.notes().isEmpty());
    QTextDocument back;
    QVariantMap info;
    ASSERT_TRUE(platform::richtext::readRtfdPackage(path, back, &info));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("an idea"));
    EXPECT_EQ(info.value(platform::richtext::kTitle), QStringLiteral("Idea"));

    // A note with a file: Don't Save closes it and leaves the file as it was.
    QString why;
    ASSERT_TRUE(p.documents.openNoteDocument(path, &why)) << qPrintable(why);
    ASSERT_EQ(p.notes().size(), 1);
    NoteDocument* reopened = p.notes().constFirst();
    EXPECT_EQ(reopened->displayName(), QStringLiteral("Idea")) << "the extension stays hidden";
    QTextCursor(reopened->attributedString()).insertText(QStringLiteral("dropped "));
    const QByteArray before = [&] {
        QFile f(path + QStringLiteral("/TXT.rtf"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    dialogs.answerWithButton(QStringLiteral("Don't Save"));
    EXPECT_TRUE(reopened->windowControllers().constFirst()->performClose());
    QFile f(path + QStringLiteral("/TXT.rtf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

class IndexHits : public QObject, public stroven::MYFileSearchDelegate
{
public:
    QList<QUrl> urls;
    void fileSearchReturnedResult(QObject*, const QList<stroven::MYFoundItem>& result) override
    {
        for (const auto& r : result)
            urls << r.url();
    }
};

// New Note opens on the template in front; bold typing saved with Ctrl+S is in the package, the
// journal's index finds it a moment later, and the note reopens with its text, styles and frame.
TEST(NoteDocument, NewNoteIsTypedSavedIndexedAndReopened)
{
    Program p;
    ASSERT_NE(p.journal, nullptr);
    ASSERT_NE(p.journal->searchEngine(), nullptr);
    p.delegate.createNoteDocument(nullptr);
    ASSERT_EQ(p.notes().size(), 1);
    NoteDocument* note = p.notes().constFirst();
    const QString path = note->fileURL().toLocalFile();
    EXPECT_EQ(path, p.notesFolder() + QStringLiteral("/Untitled Note.tessinoted"));
    EXPECT_TRUE(note->attributedString()->isEmpty()) << "the template holds no text";
    QWidget* window = note->documentWindow();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_TRUE(waitUntilActive(window));
    window->setGeometry(210, 160, 420, 310);
    const QRect frame = window->geometry();

    NoteTextView* view = note->textView();
    view->setFocus();
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClicks(view, QStringLiteral("Zebrafinch"));
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(note->isDocumentEdited()) << "Ctrl+S saved it";
    QFile rtf(path + QStringLiteral("/TXT.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray saved = rtf.readAll();
    EXPECT_TRUE(saved.contains("\\b") && saved.contains("Zebrafinch")) << saved.constData();

    const auto found = [&] {
        IndexHits hits;
        p.journal->searchEngine()->fulltextSearchWithQueryDelegate(QStringLiteral("Zebrafinch"), &hits);
        for (const QUrl& u : hits.urls)
            if (QDir::cleanPath(u.toLocalFile()) == path)
                return true;
        return false;
    };
    QTest::qWait(1300);
    EXPECT_TRUE(found()) << "the index finds the note a second after the save";

    window->close();
    tessivar::test::processDeletes();
    ASSERT_TRUE(p.notes().isEmpty());
    QString why;
    ASSERT_TRUE(p.documents.openNoteDocument(path, &why)) << qPrintable(why);
    ASSERT_EQ(p.notes().size(), 1);
    NoteDocument* back = p.notes().constFirst();
    EXPECT_EQ(back->attributedString()->toPlainText(), QStringLiteral("Zebrafinch"));
    QTextCursor c(back->attributedString());
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(back->documentWindow()->geometry(), frame);
}

// An end without questions saves every edited note that has a file; the rest are left alone.
TEST(NoteDocument, EditedNotesAreSavedAtAnEndWithoutQuestions)
{
    QTemporaryDir dir;
    platform::DocumentController controller;
    StoreJournals documents(controller);
    const QString edited = writeNote(dir.filePath(QStringLiteral("Notes/E.tessinoted")), QStringLiteral("old"));
    const QString untouched = writeNote(dir.filePath(QStringLiteral("Notes/U.tessinoted")), QStringLiteral("same"));
    QString why;
    auto* note = qobject_cast<NoteDocument*>(
        controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(edited), false, &why));
    ASSERT_NE(note, nullptr) << qPrintable(why);
    ASSERT_NE(controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(untouched), false, &why), nullptr);
    QTextCursor(note->attributedString()).insertText(QStringLiteral("new "));
    const QDateTime before = QFileInfo(untouched + QStringLiteral("/TXT.rtf")).lastModified();

    // Untitled notes: the edited one has no file of its own and goes where recovered journals go.
    const auto untitled = [&](const QString& text) {
        auto* n = qobject_cast<NoteDocument*>(controller.makeUntitledDocumentOfType(NoteDocument::documentType(), &why));
        EXPECT_NE(n, nullptr) << qPrintable(why);
        controller.addDocument(n);
        if (!text.isEmpty())
            QTextCursor(n->attributedString()).insertText(text);
        return n;
    };
    NoteDocument* typed = untitled(QStringLiteral("typed before the end"));
    untitled(QString());

    documents.saveEditedNotes();
    QTextDocument back;
    ASSERT_TRUE(platform::richtext::readRtfdPackage(edited, back, nullptr));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("new old"));
    EXPECT_FALSE(note->isDocumentEdited());
    EXPECT_EQ(QFileInfo(untouched + QStringLiteral("/TXT.rtf")).lastModified(), before);

    const QString recovered = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/Tessivar/Recovered");
    const QStringList kept = QDir(recovered).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(kept.size(), 1) << qPrintable(kept.join(u','));
    EXPECT_TRUE(kept.constFirst().endsWith(QStringLiteral(" Untitled.tessinoted"))) << qPrintable(kept.constFirst());
    EXPECT_EQ(typed->fileURL().toLocalFile(), recovered + u'/' + kept.constFirst());
    ASSERT_TRUE(platform::richtext::readRtfdPackage(recovered + u'/' + kept.constFirst(), back, nullptr));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("typed before the end"));
    EXPECT_EQ(QFileInfo(recovered).permissions() & 0x0077, 0) << "the folder is the user's only";
}

} // namespace

#include "NoteDocument_test.moc"
