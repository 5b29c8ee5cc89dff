#pragma once
// A document whose contents are an object-store context over one SQLite store file. It has unsaved
// changes while its context has. Saving to its own file commits one transaction in place; saving
// elsewhere (Save As, or a save to another file) copies the store file with SQLite's backup API into
// a temporary file beside the target, writes the context's changes there, renames it over the target
// and moves the document to it, so a failed save leaves both the document's file and the target as
// they were and keeps the changes unsaved. An untitled document works on a private temporary store
// that goes away with it; its first save copies that store.
//
// Store ids and object numbers survive the move: object id texts stay valid after Save As.

#include "platform/documents/Document.h"
#include "platform/documents/ExternalRecords.h"
#include "platform/store/Model.h"
#include "platform/store/ObjectContext.h"

#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace platform {

namespace detail {
class DocumentStore;
}

// What a store is opened with. Stores always gain the tables and columns of a newer model (see
// SqliteStore), so there are no migration switches.
struct PersistentStoreOptions
{
    ExternalRecordOptions externalRecords;
    QString sqliteVfs; // an SQLite VFS by name; the default one when empty
    // Every page is read at the open (a document read from its file), so a damaged one is refused.
    bool readWhole = false;
};

class PersistentDocument : public Document
{
    Q_OBJECT
public:
    explicit PersistentDocument(QObject* parent = nullptr);
    ~PersistentDocument() override;

    // The document's model; asked once, when the context is made.
    virtual std::shared_ptr<const Model> managedObjectModel() const = 0;
    // Made on first use.
    ObjectContext* managedObjectContext();

    // Opens the store at the URL with the options and makes it the context's store (or, once the
    // context has one, moves the context to it: the file must hold a copy of the current store).
    // Subclasses add their options and call this.
    virtual bool configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(
        const QUrl& url, const QString& type, const QString& configuration,
        const PersistentStoreOptions& options, QString* error);
    // The options the document passes to the call above: none besides a test VFS.
    PersistentStoreOptions defaultStoreOptions() const;
    // Tests use a VFS that fails writes.
    void setSqliteVfs(const QString& vfs) { m_vfs = vfs; }

    // The file the context's store is in (the temporary store while untitled); empty before one exists.
    QString storePath() const;

    bool initWithType(const QString& type, QString* error) override;
    bool isDocumentEdited() const override;
    bool readFromURLOfType(const QUrl& url, const QString& type, QString* error) override;
    bool writeToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                          QString* error) override;
    // Undoes every unsaved change.
    bool revertToContentsOfURLOfType(const QUrl& url, const QString& type, QString* error) override;

    // Recovery copies, for when the program ends without saving: the contents as they stand, unsaved
    // changes included, in a store file that also names the document's file URL. Writing one changes
    // neither the document's file nor its URL nor its edited state. The changes are taken at once;
    // the file is written off the main thread, beside the target and renamed into place, mode 0600.
    // `done` runs on the main thread afterwards while the document lives. False (and nothing started)
    // while a copy is still being written.
    using RecoveryCopyDone = std::function<void(bool ok, const QString& error)>;
    bool writeRecoveryCopy(const QString& target, RecoveryCopyDone done);
    // The same on this thread, waiting for the copy to be on disk.
    bool writeRecoveryCopyNow(const QString& target, QString* error);
    // Until the copy being written is on disk; saving and the end of the document wait for it too.
    void waitForRecoveryCopy();
    // The file URL a recovery copy was written for: empty for an untitled document's; nullopt when the
    // file is no recovery copy.
    static std::optional<QUrl> documentURLOfRecoveryCopy(const QString& copy, QString* error = nullptr);
    // After the document has read its file: it works on the recovery copy's contents from then on,
    // edited, and the next save writes them into its file. False, and the document as it was read,
    // when the copy is not one of this document's store.
    bool takeContentsOfRecoveryCopy(const QString& copy, QString* error);
    // A new untitled document with the recovery copy's contents.
    bool initWithRecoveryCopy(const QString& copy, const QString& type, QString* error);

private:
    bool copyStoreTo(const QString& target, const QString& type, const StoreChanges* changes, QString* error);
    void removeTemporaryStore();
    // The context's store becomes the private store file at the path (removed when that fails).
    bool workOnTemporaryStore(const QString& path, bool readWhole, QString* error);
    // A private store file made from a recovery copy; empty with *error when it cannot be made.
    QString temporaryStoreFromCopy(const QString& copy, QString* error);

    std::unique_ptr<ObjectContext> m_context;
    detail::DocumentStore* m_store = nullptr; // owned by the context
    QString m_temporaryStore;                 // the untitled document's store file
    QString m_vfs;
    std::thread m_recoveryWriter;
    bool m_holdsRecoveredChanges = false; // until the next save

};

} // namespace platform
