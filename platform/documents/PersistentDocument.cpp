#include "platform/documents/PersistentDocument.h"

#include "platform/documents/DocumentStore_p.h"
#include "platform/documents/Documents_p.h"
#include "platform/documents/RecoveryCopy_p.h"
#include "platform/files/OwnerOnly.h"
#include "platform/files/PrivateTempFolder.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

bool samePath(const QString& a, const QString& b)
{
    const QFileInfo ia(a), ib(b);
    const QString ca = ia.canonicalFilePath(), cb = ib.canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(ia.absoluteFilePath()) == QDir::cleanPath(ib.absoluteFilePath());
}

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

PersistentDocument::PersistentDocument(QObject* parent) : Document(parent) {}

PersistentDocument::~PersistentDocument()
{
    waitForRecoveryCopy();
    m_context.reset();
    removeTemporaryStore();
}

ObjectContext* PersistentDocument::managedObjectContext()
{
    if (!m_context) {
        m_context = std::make_unique<ObjectContext>(managedObjectModel());
        connect(m_context.get(), &ObjectContext::objectsDidChange, this,
                [this] { noteEditedStateMayHaveChanged(); });
        connect(m_context.get(), &ObjectContext::didSave, this, [this] { noteEditedStateMayHaveChanged(); });
    }
    return m_context.get();
}

PersistentStoreOptions PersistentDocument::defaultStoreOptions() const
{
    PersistentStoreOptions options;
    options.sqliteVfs = m_vfs;
    return options;
}

QString PersistentDocument::storePath() const
{
    return m_store ? m_store->path() : QString();
}

bool PersistentDocument::configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(
    const QUrl& url, const QString& type, const QString& configuration, const PersistentStoreOptions& options,
    QString* error)
{
    Q_UNUSED(type);
    Q_UNUSED(configuration);
    const QString path = url.toLocalFile();
    if (!url.isLocalFile() || path.isEmpty())
        return detail::failWith(error, QStringLiteral("a store is kept in a file"));
    ObjectContext* context = managedObjectContext();
    SqliteStore::Options storeOptions;
    storeOptions.vfs = options.sqliteVfs;
    // A document's file is made only by its save; one that is missing or empty is refused, untouched.
    storeOptions.create = false;
    storeOptions.readWhole = options.readWhole;
    std::unique_ptr<SqliteStore> store = SqliteStore::open(path, context->sharedModel(), storeOptions, error);
    if (!store)
        return false;
    if (m_store) {
        if (!m_store->replaceStore(std::move(store), error))
            return false;
        m_store->setRecordOptions(options.externalRecords);
        return true;
    }
    auto documentStore = std::make_unique<detail::DocumentStore>(std::move(store));
    documentStore->setRecordOptions(options.externalRecords);
    detail::DocumentStore* raw = documentStore.get();
    if (!context->setPersistentStore(std::move(documentStore)))
        return detail::failWith(error, QStringLiteral("the document already holds objects"));
    m_store = raw;
    return true;
}

bool PersistentDocument::initWithType(const QString& type, QString* error)
{
    if (!Document::initWithType(type, error))
        return false;
    const QString folder = privateTempFolder();
    if (folder.isEmpty())
        return detail::failWith(error,
                                QStringLiteral("no private temporary folder for an untitled document"));
    const QString path = folder + QStringLiteral("/untitled-") + randomToken() + QStringLiteral(".store");
    return workOnTemporaryStore(path, false, error);
}

bool PersistentDocument::workOnTemporaryStore(const QString& path, bool readWhole, QString* error)
{
    ObjectContext* context = managedObjectContext();
    SqliteStore::Options storeOptions;
    storeOptions.vfs = m_vfs;
    storeOptions.readWhole = readWhole;
    std::unique_ptr<SqliteStore> store = SqliteStore::open(path, context->sharedModel(), storeOptions, error);
    if (!store) {
        removeDatabaseFiles(path);
        return false;
    }
    auto documentStore = std::make_unique<detail::DocumentStore>(std::move(store));
    detail::DocumentStore* raw = documentStore.get();
    if (!context->setPersistentStore(std::move(documentStore))) {
        removeDatabaseFiles(path);
        return detail::failWith(error, QStringLiteral("the document already holds objects"));
    }
    m_store = raw;
    m_temporaryStore = path;
    return true;
}

void PersistentDocument::removeTemporaryStore()
{
    if (m_temporaryStore.isEmpty())
        return;
    removeDatabaseFiles(m_temporaryStore);
    m_temporaryStore.clear();
}

bool PersistentDocument::isDocumentEdited() const
{
    return Document::isDocumentEdited() || m_holdsRecoveredChanges || (m_context && m_context->hasChanges());
}

bool PersistentDocument::readFromURLOfType(const QUrl& url, const QString& type, QString* error)
{
    if (m_store)
        return detail::failWith(error, QStringLiteral("the document has been read already"));
    PersistentStoreOptions options = defaultStoreOptions();
    options.readWhole = true;
    return configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(url, type, QString(),
                                                                                         options, error);
}

bool PersistentDocument::writeToURLOfTypeForSaveOperation(const QUrl& url, const QString& type,
                                                          SaveOperation operation, QString* error)
{
    Q_UNUSED(operation);
    // The copy reads the store file and must not see half of this save.
    waitForRecoveryCopy();
    const QString target = url.toLocalFile();
    if (!url.isLocalFile() || target.isEmpty())
        return detail::failWith(error, QStringLiteral("a store is kept in a file"));
    ObjectContext* context = managedObjectContext();
    if (!m_store)
        return detail::failWith(error, QStringLiteral("the document has no store"));
    if (m_temporaryStore.isEmpty() && samePath(target, m_store->path()))
        return context->save(error);

    // Renaming onto anything but a regular file would replace it (a folder, a device, a link).
    const QFileInfo info(target);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return detail::failWith(error, QStringLiteral("%1 is not a regular file").arg(target));
    bool copied = false;
    m_store->setRedirect([&](const StoreChanges& changes, QString* why) {
        copied = true;
        return copyStoreTo(target, type, &changes, why);
    });
    QString why;
    bool ok = context->save(&why);
    m_store->setRedirect({});
    if (ok && !copied)
        ok = copyStoreTo(target, type, nullptr, &why);
    if (!ok)
        return detail::failWith(error, why);
    removeTemporaryStore();
    m_holdsRecoveredChanges = false;
    return true;
}

bool PersistentDocument::copyStoreTo(const QString& target, const QString& type, const StoreChanges* changes,
                                     QString* error)
{
    const QFileInfo info(target);
    const QString copy = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + randomToken();
    // A new store file is its owner's only; a file it replaces passes its mode on.
    struct stat replaced
    {
    };
    const bool replacing = ::stat(QFile::encodeName(target).constData(), &replaced) == 0;
    if (!createOwnerOnlyFile(copy, error))
        return false;
    if (replacing)
        (void)::chmod(QFile::encodeName(copy).constData(), replaced.st_mode & 07777);
    if (!detail::backupDatabase(m_store->path(), copy, error))
        return false;
    if (changes) {
        SqliteStore::Options storeOptions;
        storeOptions.vfs = m_vfs;
        std::unique_ptr<SqliteStore> store =
            SqliteStore::open(copy, managedObjectContext()->sharedModel(), storeOptions, error);
        const bool saved = store && store->save(*changes, error);
        store.reset();
        if (!saved) {
            removeDatabaseFiles(copy);
            return false;
        }
    }
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        removeDatabaseFiles(copy);
        return detail::failWith(error, why);
    }
    // A journal left behind by a writer of the replaced file would be rolled into the new one.
    const QFileInfo staleJournal(target + QStringLiteral("-journal"));
    if (staleJournal.isFile() && !staleJournal.isSymLink())
        QFile::remove(staleJournal.filePath());
    return configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(
        QUrl::fromLocalFile(target), type, QString(), defaultStoreOptions(), error);
}

bool PersistentDocument::revertToContentsOfURLOfType(const QUrl& url, const QString& type, QString* error)
{
    Q_UNUSED(url);
    Q_UNUSED(type);
    Q_UNUSED(error);
    managedObjectContext()->rollback();
    noteEditedStateMayHaveChanged();
    return true;
}

} // namespace platform

namespace platform {

bool PersistentDocument::writeRecoveryCopy(const QString& target, RecoveryCopyDone done)
{
    if (m_recoveryWriter.joinable())
        return false;
    if (!m_store) {
        QMetaObject::invokeMethod(
            this, [done] { done(false, QStringLiteral("the document has no store")); }, Qt::QueuedConnection);
        return true;
    }
    auto changes = std::make_shared<OwnedStoreChanges>(managedObjectContext()->pendingChanges());
    const QString source = m_store->path();
    const QUrl documentURL = fileURL();
    QPointer<PersistentDocument> self(this);
    m_recoveryWriter = std::thread([self, source, target, changes, documentURL, done = std::move(done),
                                    model = managedObjectContext()->sharedModel(), vfs = m_vfs] {
        QString why;
        const bool ok = detail::writeRecoveryCopyFile(source, target, model, *changes, documentURL, vfs, &why);
        // The document may be gone by the time the main thread gets to it; then nobody asks.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, done, ok, why] {
                if (!self)
                    return;
                self->waitForRecoveryCopy();
                done(ok, why);
            },
            Qt::QueuedConnection);
    });
    return true;
}

bool PersistentDocument::writeRecoveryCopyNow(const QString& target, QString* error)
{
    waitForRecoveryCopy();
    if (!m_store)
        return detail::failWith(error, QStringLiteral("the document has no store"));
    return detail::writeRecoveryCopyFile(m_store->path(), target, managedObjectContext()->sharedModel(),
                                         managedObjectContext()->pendingChanges(), fileURL(), m_vfs, error);
}

void PersistentDocument::waitForRecoveryCopy()
{
    if (m_recoveryWriter.joinable())
        m_recoveryWriter.join();
}

std::optional<QUrl> PersistentDocument::documentURLOfRecoveryCopy(const QString& copy, QString* error)
{
    return detail::recoveryCopyDocumentURL(copy, error);
}

QString PersistentDocument::temporaryStoreFromCopy(const QString& copy, QString* error)
{
    const QString folder = privateTempFolder();
    if (folder.isEmpty()) {
        (void)detail::failWith(error, QStringLiteral("no private temporary folder for the recovered contents"));
        return {};
    }
    const QString path = folder + QStringLiteral("/recovered-") + randomToken() + QStringLiteral(".store");
    return detail::storeFromRecoveryCopy(copy, path, error) ? path : QString();
}

bool PersistentDocument::takeContentsOfRecoveryCopy(const QString& copy, QString* error)
{
    if (!m_store || !m_temporaryStore.isEmpty())
        return detail::failWith(error, QStringLiteral("the document has not read a file"));
    const QString path = temporaryStoreFromCopy(copy, error);
    if (path.isEmpty())
        return false;
    SqliteStore::Options storeOptions;
    storeOptions.vfs = m_vfs;
    storeOptions.readWhole = true;
    std::unique_ptr<SqliteStore> store =
        SqliteStore::open(path, managedObjectContext()->sharedModel(), storeOptions, error);
    // The same store id: the copy was made from this file, not from another journal.
    if (!store || !m_store->replaceStore(std::move(store), error)) {
        removeDatabaseFiles(path);
        return false;
    }
    // Saving to the document's own file now copies the recovered store over it.
    m_temporaryStore = path;
    m_holdsRecoveredChanges = true;
    noteEditedStateMayHaveChanged();
    return true;
}

bool PersistentDocument::initWithRecoveryCopy(const QString& copy, const QString& type, QString* error)
{
    if (!Document::initWithType(type, error))
        return false;
    const QString path = temporaryStoreFromCopy(copy, error);
    // What a copy left by another run holds is read whole, as a journal's file is.
    if (path.isEmpty() || !workOnTemporaryStore(path, true, error))
        return false;
    m_holdsRecoveredChanges = true;
    noteEditedStateMayHaveChanged();
    return true;
}

} // namespace platform
