#pragma once
// The journals of the document controller as the application delegate sees them, and the host the
// journal store asks for the current and active journal: both answered by the delegate.

#include "Tessivar/journal/JournalDocumentHost.h"
#include "Tessivar/journal/JournalDocuments.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

namespace platform {
class ActiveSpaceSource;
class Document;
class DocumentController;
} // namespace platform

namespace tessivar {

class AppDelegate;
class IndexDocument;
class JournalDocumentStore;
class JournalRecorderHost;

class StoreJournals : public QObject, public JournalDocuments, public JournalDocumentHost
{
    Q_OBJECT
public:
    // Registers the journal type with the controller and becomes the journal store's host.
    explicit StoreJournals(platform::DocumentController& controller, QObject* parent = nullptr);
    ~StoreJournals() override;

    void setDelegate(AppDelegate* delegate) { m_delegate = delegate; }
    void setMasterIndex(IndexDocument* index);

    QList<JournalHandle*> openJournals() const override;
    QList<QUrl> recentDocumentURLs() const override;
    JournalHandle* openDocument(const QUrl& url, bool display, QString* error) override;
    JournalHandle* openUntitledDocument(QString* error) override;
    bool openNoteDocument(const QString& path, QString* error) override;
    bool isJournalFile(const QString& path) const override;
    bool openOtherDocument(const QString& path, QString* error) override;
    bool reviewUnsavedDocumentsForQuit() override;
    void saveEditedNotes() override;

    JournalDocumentStore* currentJournal() const override;
    void setCurrentJournal(JournalDocumentStore* journal) override;
    JournalDocumentStore* activeJournal() const override;
    void setActiveJournal(JournalDocumentStore* journal) override;
    void replaceMasterIndexRows(const QString& journalId, const QList<QVariantMap>& rows) override;

    JournalHandle* handleFor(platform::Document* document);

    // Tells whether a journal's window is on the desktop the user looks at; one of its own unless set
    // (not owned; it must outlive this object).
    void setActiveSpaceSource(platform::ActiveSpaceSource* source) { m_spaces = source; }
    platform::ActiveSpaceSource* activeSpaceSource();
    // The recorder's road into the current journal: its context and index, whether its window (and
    // so its settings) is loaded, and the window's id.
    void connectRecorderHost(JournalRecorderHost& host);

private:
    class Handle;
    void forget(platform::Document* document);
    JournalDocumentStore* storeOf(JournalHandle* handle) const;

    platform::DocumentController& m_controller;
    QPointer<AppDelegate> m_delegate;
    QPointer<IndexDocument> m_masterIndex;
    std::map<platform::Document*, std::unique_ptr<Handle>> m_handles;
    platform::ActiveSpaceSource* m_spaces = nullptr;
    std::unique_ptr<platform::ActiveSpaceSource> m_ownSpaces;
};

} // namespace tessivar
