#pragma once
// A persistent document kept as a package: a folder whose object store is the file
// "DocumentDataStore.sql" inside it, beside files of the subclass's own. Save writes the subclass's
// files beside their old versions and puts them in place, then commits the store; Save As builds the
// whole new package in a user-only folder beside the target and renames it in. Either way a failed
// save leaves every package on disk whole and keeps the unsaved changes.

#include "platform/documents/PersistentDocument.h"
#include "platform/files/FileWrapper.h"

namespace stroven {

class MYPersistentDocumentBundle : public platform::PersistentDocument
{
    Q_OBJECT
public:
    static QString storeFileName() { return QStringLiteral("DocumentDataStore.sql"); }

    explicit MYPersistentDocumentBundle(QObject* parent = nullptr);
    ~MYPersistentDocumentBundle() override;

    // Called once the store is open, with the package's other files (links and the like left out).
    virtual bool readFromFileWrapperAtPath(const platform::FileWrapper& wrapper, const QString& path,
                                           QString* error);
    // Called before the package is written, with its other files as they are (none for a new package):
    // entries added or replaced here are written, entries removed here are deleted from the package.
    virtual bool updateFileWrapperAtPath(platform::FileWrapper& wrapper, const QString& path, QString* error);

    // The store file inside the package; empty for no path.
    static QUrl storeURLFromPath(const QString& path);

    // A package without its store file is refused with an error that names the file.
    bool readFromURLOfType(const QUrl& url, const QString& type, QString* error) override;
    bool writeSafelyToURLOfTypeForSaveOperation(const QUrl& url, const QString& type, SaveOperation operation,
                                                QString* error) override;
    // When the store lies in the current package, it follows to the store file in the new one (the
    // package was moved there).
    void setFileURL(const QUrl& url) override;
    // Drops the unsaved changes and reads the package's other files again.
    bool revertToContentsOfURLOfType(const QUrl& url, const QString& type, QString* error) override;

    // The single-file behaviour of the plain persistent document, for subclasses that want it.
    bool simpleReadFromURLOfType(const QUrl& url, const QString& type, QString* error);
    bool simpleWriteSafelyToURLOfTypeForSaveOperation(const QUrl& url, const QString& type,
                                                      SaveOperation operation, QString* error);
    void simpleSetFileURL(const QUrl& url);

private:
    // The URL taken as the plain document takes it, the store left where it is.
    void supersimpleSetFileURL(const QUrl& url);
    bool saveInPlace(const QString& package, const QString& type, QString* error);
    bool saveAsNewPackage(const QString& package, const QString& type, QString* error);
    bool moveStoreTo(const QString& package, const QString& type, QString* error);
};

} // namespace stroven
