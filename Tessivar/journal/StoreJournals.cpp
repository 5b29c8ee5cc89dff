#include "Tessivar/journal/StoreJournals.h"

#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/IndexDocument.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalRecorderHost.h"
#include "Tessivar/journal/JournalRecovery.h"
#include "Tessivar/journal/JournalLog_p.h"
#include "Tessivar/windows/NoteDocument.h"
#include "Stroven/interface/NSWindow_ext.h"
#include "platform/desktop/ActiveSpaceSource.h"
#include "platform/documents/DocumentController.h"
#include "platform/documents/WindowController.h"
#include "platform/files/OwnerOnly.h"
#include "platform/format/Format.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/GlobalEnv.h"

#include <QDateTime>

#include <QEvent>
#include <QFileInfo>
#include <QWidget>

namespace tessivar {

class StoreJournals::Handle : public JournalHandle
{
public:
    Handle(StoreJournals* owner, JournalDocumentStore* store) : owner(owner), store(store) {}

    QObject* journalObject() override { return store; }
    QUrl fileURL() const override { return store->fileURL(); }
    platform::ObjectContext* managedObjectContext() const override { return store->managedObjectContext(); }
    void setAutoRecording(bool on) override { store->setAutoRecording(on); }
    // What the journal window's settings selection says.
    bool thisSpaceOnly() const override
    {
        platform::ObjectController* config = store->config();
        return config && platform::boolValue(config->valueForKey(QStringLiteral("this_space_only")));
    }
    // A journal without a shown window counts as on the active desktop.
    bool isWindowOnActiveDesktop() const override
    {
        return owner->activeSpaceSource()->isWindowOnActiveSpace(store->parentWindowId());
    }
    QString notesFolder() const override { return store->JOURNAL_SUPPORT_PATH_NOTES(); }
    bool save(QString* error) override
    {
        if (store->fileURL().isEmpty()) {
            if (error)
                *error = QStringLiteral("the journal has no file");
            return false;
        }
        return store->saveToURLOfTypeForSaveOperation(store->fileURL(), store->fileType(),
                                                      platform::Document::SaveOperation::Save, error);
    }
    bool saveAs(const QUrl& url, QString* error) override
    {
        return store->saveToURLOfTypeForSaveOperation(url, store->fileType(),
                                                      platform::Document::SaveOperation::SaveAs, error);
    }
    bool keepRecoveryCopy() override
    {
        JournalRecovery* recovery = JournalRecovery::instance();
        return recovery && recovery->keepCopyOf(store);
    }

    StoreJournals* owner;
    JournalDocumentStore* store;
};

StoreJournals::StoreJournals(platform::DocumentController& controller, QObject* parent)
    : QObject(parent), m_controller(controller)
{
    JournalDocumentStore::registerDocumentType(controller);
    NoteDocument::registerDocumentType(controller);
    connect(&controller, &platform::DocumentController::documentAdded, this,
            [this](platform::Document* document) { (void)handleFor(document); });
    connect(&controller, &platform::DocumentController::documentRemoved, this,
            [this](platform::Document* document) { forget(document); });
    JournalDocumentHost::setInstance(this);
}

StoreJournals::~StoreJournals()
{
    if (&JournalDocumentHost::instance() == this)
        JournalDocumentHost::setInstance(nullptr);
}

JournalHandle* StoreJournals::handleFor(platform::Document* document)
{
    if (!document)
        return nullptr;
    auto found = m_handles.find(document);
    if (found == m_handles.end()) {
        auto* store = qobject_cast<JournalDocumentStore*>(document);
        if (!store)
            return nullptr;
        connect(store, &QObject::destroyed, this, [this, document] { forget(document); });
        found = m_handles.emplace(document, std::make_unique<Handle>(this, store)).first;
    }
    return found->second.get();
}

platform::ActiveSpaceSource* StoreJournals::activeSpaceSource()
{
    if (!m_spaces) {
        m_ownSpaces = platform::ActiveSpaceSource::create();
        m_spaces = m_ownSpaces.get();
    }
    return m_spaces;
}

void StoreJournals::connectRecorderHost(JournalRecorderHost& host)
{
    host.hooks.journalContext = [this]() -> platform::ObjectContext* {
        JournalDocumentStore* journal = currentJournal();
        return journal ? journal->managedObjectContext() : nullptr;
    };
    host.hooks.addURLToIndex = [this](const QUrl& url) {
        if (JournalDocumentStore* journal = currentJournal())
            journal->addURLToIndex(url);
    };
    host.hooks.addStringToIndex = [this](const QString& text, const QUrl& url) {
        if (JournalDocumentStore* journal = currentJournal())
            journal->addStringToIndexWithURL(text, url);
    };
    // The current journal's settings are read through its window's settings selection.
    host.hooks.journalWindowLoaded = [this] {
        JournalDocumentStore* journal = currentJournal();
        return journal && journal->config() != nullptr;
    };
    host.hooks.journalWindowId = [this]() -> quint32 {
        JournalDocumentStore* journal = currentJournal();
        return journal ? journal->parentWindowId() : 0;
    };
}

void StoreJournals::forget(platform::Document* document)
{
    m_handles.erase(document);
}

JournalDocumentStore* StoreJournals::storeOf(JournalHandle* handle) const
{
    for (const auto& [document, candidate] : m_handles)
        if (candidate.get() == handle)
            return candidate->store;
    return nullptr;
}

QList<JournalHandle*> StoreJournals::openJournals() const
{
    QList<JournalHandle*> journals;
    for (const auto& [document, handle] : m_handles)
        journals.append(handle.get());
    return journals;
}

QList<QUrl> StoreJournals::recentDocumentURLs() const
{
    return m_controller.recentDocumentURLs();
}

JournalHandle* StoreJournals::openDocument(const QUrl& url, bool display, QString* error)
{
    QString why;
    platform::Document* document = m_controller.openDocumentWithContentsOfURLDisplay(url, display, &why);
    // A file that is there and still cannot be opened (damaged, not a journal) is worth telling the
    // user about; a journal that is gone is only logged by the caller.
    const QFileInfo file(url.toLocalFile());
    if (!document && url.isLocalFile() && file.isFile())
        platform::Document::presentError(
            platform::format(QStringLiteral("The journal “%@” could not be opened."), {file.fileName()}),
            platform::format(QStringLiteral("%@\n\n%@"), {why, file.absoluteFilePath()}));
    if (error)
        *error = why;
    return handleFor(document);
}

JournalHandle* StoreJournals::openUntitledDocument(QString* error)
{
    return handleFor(m_controller.openUntitledDocumentAndDisplay(true, error));
}

bool StoreJournals::openNoteDocument(const QString& path, QString* error)
{
    QString why;
    auto* note = qobject_cast<NoteDocument*>(
        m_controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), true, &why));
    if (!note) {
        // Shown, so no empty window is ever saved over a note that could not be read.
        platform::Document::presentError(
            platform::format(QStringLiteral("The note “%@” could not be opened."), {QFileInfo(path).fileName()}),
            platform::format(QStringLiteral("%@\n\n%@"), {why, path}));
        if (error)
            *error = why.isEmpty() ? QStringLiteral("not a note") : why;
        return false;
    }
    if (note->documentWindow())
        stroven::NSWindow_ext::makeKeyAndActivate(note->documentWindow(), nullptr);
    return true;
}

bool StoreJournals::isJournalFile(const QString& path) const
{
    return m_controller.typeForContentsOfURL(QUrl::fromLocalFile(path)) == JournalDocumentStore::documentType();
}

bool StoreJournals::openOtherDocument(const QString& path, QString* error)
{
    const QUrl url = QUrl::fromLocalFile(path);
    if (m_controller.typeForContentsOfURL(url) == NoteDocument::documentType())
        return openNoteDocument(path, error);
    QString why;
    platform::Document* document = m_controller.openDocumentWithContentsOfURLDisplay(url, true, &why);
    if (!document) {
        platform::Document::presentError(
            platform::format(QStringLiteral("The document “%@” could not be opened."), {QFileInfo(path).fileName()}),
            platform::format(QStringLiteral("%@\n\n%@"), {why, QFileInfo(path).absoluteFilePath()}));
        if (error)
            *error = why;
        return false;
    }
    for (platform::WindowController* controller : document->windowControllers())
        if (QWidget* window = controller->window())
            stroven::NSWindow_ext::makeKeyAndActivate(window, nullptr);
    return true;
}

void StoreJournals::saveEditedNotes()
{
    for (platform::Document* document : m_controller.documents()) {
        auto* note = qobject_cast<NoteDocument*>(document);
        if (!note || !note->isDocumentEdited())
            continue;
        QString error;
        if (!note->fileURL().isEmpty()) {
            if (!note->saveDocument(&error))
                qCWarning(detail::lcJournal).noquote()
                    << "could not save the note" << note->fileURL().toLocalFile() << error;
            continue;
        }
        // An untitled note has no file of its own: it goes where recovered journals go.
        const QString folder = stroven::f(QStringLiteral("${APP_SUPPORT}/Recovered"));
        const QString path = stroven::mk_unique_filename(platform::format(
            QStringLiteral("%@/%@ %@.tessinoted"),
            {folder, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH.mm.ss")), note->displayName()}));
        if (!platform::makeOwnerOnlyFolders(folder, &error) ||
            !note->saveToURLOfTypeForSaveOperation(QUrl::fromLocalFile(path), NoteDocument::documentType(),
                                                   platform::Document::SaveOperation::SaveAs, &error))
            qCWarning(detail::lcJournal).noquote() << "could not save the untitled note" << note->displayName()
                                                   << "as" << path << error;
        else
            qCWarning(detail::lcJournal).noquote() << "the untitled note" << note->displayName() << "was saved as"
                                                   << path;
    }
}

bool StoreJournals::reviewUnsavedDocumentsForQuit()
{
    return m_controller.reviewUnsavedDocumentsBeforeQuit();
}

JournalDocumentStore* StoreJournals::currentJournal() const
{
    return m_delegate ? storeOf(m_delegate->currentJournal()) : JournalDocumentHost::currentJournal();
}

void StoreJournals::setCurrentJournal(JournalDocumentStore* journal)
{
    if (m_delegate)
        m_delegate->setCurrentJournal(handleFor(journal));
    else
        JournalDocumentHost::setCurrentJournal(journal);
}

JournalDocumentStore* StoreJournals::activeJournal() const
{
    return m_delegate ? storeOf(m_delegate->activeJournal()) : JournalDocumentHost::activeJournal();
}

void StoreJournals::setActiveJournal(JournalDocumentStore* journal)
{
    if (m_delegate)
        m_delegate->setActiveJournal(handleFor(journal));
    else
        JournalDocumentHost::setActiveJournal(journal);
}

void StoreJournals::setMasterIndex(IndexDocument* index)
{
    m_masterIndex = index;
}

void StoreJournals::replaceMasterIndexRows(const QString& journalId, const QList<QVariantMap>& rows)
{
    if (m_masterIndex)
        m_masterIndex->replaceJournalRows(journalId, rows);
}

} // namespace tessivar
