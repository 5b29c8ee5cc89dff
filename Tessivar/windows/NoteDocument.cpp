#include "Tessivar/windows/NoteDocument.h"

#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/myevents.h"
#include "Stroven/interface/NSWindow_ext.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalHandle.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/windows/NoteTextView.h"
#include "Tessivar/windows/NoteWindow.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/FilePanelEngine.h"
#include "platform/richtext/RichText.h"
#include "platform/documents/WindowController.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/Predicate.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

namespace tessivar {

namespace {

class NoteWindowController : public platform::WindowController
{
public:
    explicit NoteWindowController(NoteDocument* note) : platform::WindowController(note->windowNibName()), m_note(note)
    {
        setShouldCloseDocument(true);
    }

protected:
    QWidget* makeWindow() override
    {
        auto* window = new NoteWindow();
        window->setObjectName(QStringLiteral("NoteDocument"));
        window->resize(360, 300);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new NoteTextView(window);
        view->setObjectName(QStringLiteral("textView"));
        layout->addWidget(view);
        if (m_note->attributedString())
            view->setDocument(m_note->attributedString());
        QObject::connect(m_note, &stroven::MYRTFDocument::attributedStringChanged, view, [view](QTextDocument* text) {
            view->setDocument(text ? text : new QTextDocument(view));
        });
        // The view's delegate is this controller: it saves the note.
        QPointer<NoteDocument> note(m_note);
        view->setSaveHandler([note](QObject*) {
            if (!note)
                return;
            QString error;
            const bool ok = note->fileURL().isEmpty() ? note->saveDocumentAs(&error) : note->saveDocument(&error);
            if (!ok && !error.isEmpty())
                platform::Document::presentError(QStringLiteral("The note could not be saved."), error);
        });
        addActions(window, view, note);
        return window;
    }

private:
    static QAction* action(QWidget* window, const QString& title, const QKeySequence& keys, std::function<void()> f)
    {
        auto* a = new QAction(title, window);
        if (!keys.isEmpty())
            a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        QObject::connect(a, &QAction::triggered, window, std::move(f));
        window->addAction(a);
        return a;
    }

    static void toggle(NoteTextView* view, const std::function<void(QTextCharFormat&, const QTextCharFormat&)>& set)
    {
        QTextCharFormat f;
        set(f, view->currentCharFormat());
        view->mergeCurrentCharFormat(f);
    }

    static void addActions(NoteWindow* window, NoteTextView* view, QPointer<NoteDocument> note)
    {
        QList<QAction*> own;
        own << action(window, QStringLiteral("Save"), QKeySequence::Save, [view] { view->saveDocument(view); });
        own << action(window, QStringLiteral("Bold"), QKeySequence::Bold, [view] {
            toggle(view, [](auto& f, const auto& now) {
                f.setFontWeight(now.fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
            });
        });
        own << action(window, QStringLiteral("Italic"), QKeySequence::Italic,
                      [view] { toggle(view, [](auto& f, const auto& now) { f.setFontItalic(!now.fontItalic()); }); });
        own << action(window, QStringLiteral("Underline"), QKeySequence::Underline, [view] {
            toggle(view, [](auto& f, const auto& now) { f.setFontUnderline(!now.fontUnderline()); });
        });
        own << action(window, QStringLiteral("Remove Formatting"), QKeySequence(),
                      [view] { view->removeFormatting(view); });
        own << action(window, QStringLiteral("Keep on Top"), QKeySequence(), [window] { window->makeTopMost(window); });
        own << action(window, QStringLiteral("Normal Window"), QKeySequence(), [window] { window->makeNormal(window); });
        own << action(window, QStringLiteral("Keep Below Windows"), QKeySequence(),
                      [window] { window->makeBottomMost(window); });
        own << action(window, QStringLiteral("Reveal in Journal"), QKeySequence(), [note] {
            if (note)
                note->revealInDocument(nullptr);
        });
        own << action(window, QStringLiteral("Show in Inspector"), QKeySequence(), [note] {
            if (note)
                note->showInspectorPanel(nullptr);
        });
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(view, &QWidget::customContextMenuRequested, view, [view, own](const QPoint& at) {
            std::unique_ptr<QMenu> menu(view->createStandardContextMenu(at));
            menu->addSeparator();
            for (int i = 4; i < own.size(); ++i) {
                if (i == 5 || i == 8)
                    menu->addSeparator();
                menu->addAction(own[i]);
            }
            menu->exec(view->viewport()->mapToGlobal(at));
        });
    }

    QPointer<NoteDocument> m_note;
};

} // namespace

void NoteDocument::registerDocumentType(platform::DocumentController& controller)
{
    controller.registerDocumentType({documentType(), {fileExtension()}, [] { return new NoteDocument; }});
}

NoteDocument::NoteDocument(QObject* parent) : MYRTFDocument(parent) {}

NoteDocument::~NoteDocument()
{
    // The window goes first: its text view shows this document's text.
    delete documentWindow();
}

bool NoteDocument::initWithType(const QString& type, QString* error)
{
    if (!MYRTFDocument::initWithType(type, error))
        return false;
    setAttributedString(new QTextDocument(this));
    return true;
}

QVariantMap NoteDocument::fileAttributesToWriteToURL(const QUrl&, const QString&, SaveOperation, const QUrl&,
                                                     QString*) const
{
    return {{QStringLiteral("NSFileExtensionHidden"), true}};
}

bool NoteDocument::writeToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                                    QString* error)
{
    QVariantMap info = documentInfo();
    if (info.value(platform::richtext::kTitle).toString().trimmed().isEmpty()) {
        info.insert(platform::richtext::kTitle, QFileInfo(url.toLocalFile()).completeBaseName());
        setDocumentInfo(info);
    }
    // Each save has its own notice, a second later.
    QTimer::singleShot(1000, this, &NoteDocument::__notifySaved);
    return MYRTFDocument::writeToURLOfTypeForSaveOperation(url, type, operation, error);
}

void NoteDocument::prepareSavePanel(platform::SavePanelRequest& request) const
{
    if (!fileURL().isEmpty())
        return;
    // Saved there, the note belongs to the journal and is found in it.
    const AppDelegate* app = AppDelegate::shared();
    const JournalHandle* journal = app ? app->activeJournal() : nullptr;
    if (journal && QFileInfo(journal->notesFolder()).isDir())
        request.directory = journal->notesFolder();
}

void NoteDocument::makeWindowControllers()
{
    if (!attributedString())
        setAttributedString(new QTextDocument(this));
    auto* controller = new NoteWindowController(this);
    addWindowController(controller);
    setDocumentWindow(controller->window());
}

void NoteDocument::__notifySaved()
{
    stroven::send_event(AppDelegate::shared(), QStringLiteral("SYNC_INDEX"));
}

namespace {

// The open journal whose folder holds the note, and the note's two url_path forms.
struct NotePlace
{
    JournalDocumentStore* journal = nullptr;
    QString relative;
    QString full;
};

std::optional<NotePlace> placeOf(const QUrl& fileURL, platform::DocumentController* controller)
{
    if (!fileURL.isLocalFile())
        return std::nullopt;
    const QString full = fileURLTextForPath(fileURL.toLocalFile());
    qsizetype at = full.lastIndexOf(QLatin1String("/Notes/"));
    if (at < 0)
        at = full.lastIndexOf(QLatin1String("/Scraps/"));
    if (at < 0)
        return std::nullopt;
    const QString folder = pathForFileURLText(full.left(at));
    if (folder.isEmpty())
        return std::nullopt;
    const QStringList stores = QDir(folder).entryList(
        {QStringLiteral("*.") + JournalDocumentStore::fileExtension()}, QDir::Files, QDir::Name);
    if (stores.isEmpty())
        return std::nullopt;
    auto* journal = qobject_cast<JournalDocumentStore*>(
        (controller ? *controller : platform::DocumentController::sharedDocumentController()).documentForURL(
            QUrl::fromLocalFile(folder + QLatin1Char('/') + stores.constFirst())));
    if (!journal)
        return std::nullopt;
    return NotePlace{journal, mkProperPath(QLatin1Char('.') + full.mid(at)), mkProperPath(full)};
}

} // namespace

platform::ManagedObject* NoteDocument::currentItem() const
{
    const auto place = placeOf(fileURL(), documentController());
    if (!place || !place->journal->managedObjectContext())
        return nullptr;
    return stroven::MyManagedObjectContext_ext::firstEntityMatching(
        place->journal->managedObjectContext(), QStringLiteral("JournalEntry"),
        platform::Predicate::withFormat(QStringLiteral("url_path == %@ OR url_path == %@"), place->relative,
                                        place->full));
}

// The window of the journal that holds the note is asked, not the active journal's: a note of a
// journal behind another would never be found there.
bool NoteDocument::askJournalWindow(const char* method) const
{
    platform::ManagedObject* item = currentItem();
    const auto place = placeOf(fileURL(), documentController());
    if (!item || !place)
        return false;
    platform::WindowController* window = place->journal->parentWindowController();
    if (!window)
        return false;
    bool found = false;
    const QString recid = item->valueForKey(QStringLiteral("recid")).toString();
    if (!QMetaObject::invokeMethod(window, method, Qt::DirectConnection, Q_RETURN_ARG(bool, found),
                                   Q_ARG(QString, recid)))
        return false;
    return found;
}

void NoteDocument::revealInDocument(QObject*)
{
    if (!askJournalWindow("revealRecordID"))
        return;
    if (auto* journal = placeOf(fileURL(), documentController())->journal->parentWindowController())
        stroven::NSWindow_ext::makeKeyAndActivate(journal->window(), nullptr);
}

void NoteDocument::showInspectorPanel(QObject*)
{
    // The journal window's inspect brings the inspector forward itself.
    (void)askJournalWindow("inspectRecordID");
}

NoteWindow* NoteDocument::noteWindow() const
{
    return qobject_cast<NoteWindow*>(documentWindow());
}

NoteTextView* NoteDocument::textView() const
{
    return documentWindow() ? documentWindow()->findChild<NoteTextView*>() : nullptr;
}

} // namespace tessivar
