#include "Tessivar/windows/NoteDocument.h"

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
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfdPackage.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QDir>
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

    documents.saveEditedNotes();
    QTextDocument back;
    ASSERT_TRUE(platform::richtext::readRtfdPackage(edited, back, nullptr));
    EXPECT_EQ(back.toPlainText(), QStringLiteral("new old"));
    EXPECT_FALSE(note->isDocumentEdited());
    EXPECT_EQ(QFileInfo(untouched + QStringLiteral("/TXT.rtf")).lastModified(), before);
}

} // namespace

#include "NoteDocument_test.moc"
