#include "Stroven/services/MYPersistentDocumentBundle.h"

#include "platform/files/OwnedFd.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDocumentBundle, "stroven.documentbundle", QtInfoMsg)

namespace stroven {

namespace {

using platform::OwnedFd;

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

QString cleanPath(const QUrl& url)
{
    return url.isLocalFile() && !url.toLocalFile().isEmpty() ? QDir::cleanPath(QFileInfo(url.toLocalFile()).absoluteFilePath())
                                                             : QString();
}

bool samePath(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

// The store and what SQLite and our store copy leave beside it are the document's, not the subclass's.
bool isStoreEntry(const QString& name)
{
    const QString store = MYPersistentDocumentBundle::storeFileName();
    return name == store || name.startsWith(store + QLatin1Char('-')) ||
           name.startsWith(QLatin1Char('.') + store + QLatin1Char('.'));
}

bool isPackage(const QString& path)
{
    struct stat st;
    const QByteArray store = QFile::encodeName(path + QLatin1Char('/') + MYPersistentDocumentBundle::storeFileName());
    return ::lstat(store.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The package's files but its store: regular files and folders of them; links and the like are left
// out (and alone on disk).
std::optional<platform::FileWrapper> otherFiles(const QString& package, QString* error)
{
    const OwnedFd dir(::open(QFile::encodeName(package).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        fail(error, errnoText(errno));
        return std::nullopt;
    }
    platform::FileWrapper wrapper;
    platform::FileWrapper::Limits limits;
    const QStringList names =
        QDir(package).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : names) {
        if (isStoreEntry(name))
            continue;
        QStringList dropped;
        QString why;
        const auto entry = platform::FileWrapper::readAt(dir.get(), name, limits, &dropped, &why);
        for (const QString& d : std::as_const(dropped))
            qCInfo(lcDocumentBundle) << "left out" << d << "of" << package << ": neither a file nor a folder";
        if (!entry) {
            qCInfo(lcDocumentBundle) << "left out" << name << "of" << package << ":" << why;
            continue;
        }
        wrapper.addFileWrapper(name, *entry);
    }
    return wrapper;
}

} // namespace

MYPersistentDocumentBundle::MYPersistentDocumentBundle(QObject* parent) : platform::PersistentDocument(parent) {}

MYPersistentDocumentBundle::~MYPersistentDocumentBundle() = default;

bool MYPersistentDocumentBundle::readFromFileWrapperAtPath(const platform::FileWrapper&, const QString&, QString*)
{
    return true;
}

bool MYPersistentDocumentBundle::updateFileWrapperAtPath(platform::FileWrapper&, const QString&, QString*)
{
    return true;
}

QUrl MYPersistentDocumentBundle::storeURLFromPath(const QString& path)
{
    if (path.isEmpty())
        return {};
    return QUrl::fromLocalFile(QDir::cleanPath(QFileInfo(path).absoluteFilePath()) + QLatin1Char('/') + storeFileName());
}

bool MYPersistentDocumentBundle::readFromURLOfType(const QUrl& url, const QString& type, QString* error)
{
    const QString package = cleanPath(url);
    if (package.isEmpty() || !QFileInfo(package).isDir())
        return fail(error, QStringLiteral("“%1” is not a document package.").arg(url.toDisplayString()));
    if (!isPackage(package))
        return fail(error, QStringLiteral("The package “%1” holds no %2, so it cannot be opened.")
                               .arg(package, storeFileName()));
    QString why;
    if (!platform::PersistentDocument::readFromURLOfType(storeURLFromPath(package), type, &why))
        return fail(error, QStringLiteral("The document store in “%1” cannot be read: %2").arg(package, why));
    const auto files = otherFiles(package, &why);
    if (!files)
        return fail(error, QStringLiteral("The package “%1” cannot be read: %2").arg(package, why));
    return readFromFileWrapperAtPath(*files, package, error);
}

bool MYPersistentDocumentBundle::writeSafelyToURLOfTypeForSaveOperation(const QUrl& url, const QString& type,
                                                                        SaveOperation operation, QString* error)
{
    Q_UNUSED(operation);
    const QString package = cleanPath(url);
    if (package.isEmpty())
        return fail(error, QStringLiteral("documents are saved to files only"));
    // Save As onto the document's own package is a save too.
    const QString current = cleanPath(fileURL());
    if (!current.isEmpty() && samePath(package, current) && isPackage(package))
        return saveInPlace(package, type, error);
    return saveAsNewPackage(package, type, error);
}

bool MYPersistentDocumentBundle::saveInPlace(const QString& package, const QString& type, QString* error)
{
    QString why;
    const auto before = otherFiles(package, &why);
    if (!before)
        return fail(error, why);
    platform::FileWrapper wrapper = *before;
    if (!updateFileWrapperAtPath(wrapper, package, error))
        return false;
    const OwnedFd dir(::open(QFile::encodeName(package).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid())
        return fail(error, errnoText(errno));
    // Each changed file goes in beside its old version: a failure leaves the old one.
    const auto& now = wrapper.fileWrappers();
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        const auto old = before->fileWrappers().constFind(it.key());
        if (old != before->fileWrappers().cend() && *old == it.value())
            continue;
        if (isStoreEntry(it.key()))
            return fail(error, QStringLiteral("%1 is the document's store").arg(it.key()));
        if (!it.value().replaceAt(dir.get(), it.key(), &why))
            return fail(error, QStringLiteral("%1 cannot be written: %2").arg(it.key(), why));
    }
    if (!platform::PersistentDocument::writeToURLOfTypeForSaveOperation(storeURLFromPath(package), type,
                                                                        SaveOperation::Save, error))
        return false;
    for (auto it = before->fileWrappers().cbegin(); it != before->fileWrappers().cend(); ++it)
        if (!now.contains(it.key()) && !platform::FileWrapper::removeAt(dir.get(), it.key(), &why))
            qCWarning(lcDocumentBundle) << "cannot remove" << it.key() << "of" << package << ":" << why;
    (void)::fsync(dir.get());
    return true;
}

bool MYPersistentDocumentBundle::saveAsNewPackage(const QString& package, const QString& type, QString* error)
{
    // Only a package of this kind is replaced: anything else at the target is left as it is.
    const QByteArray target = QFile::encodeName(package);
    struct stat old;
    const bool replacing = ::lstat(target.constData(), &old) == 0;
    if (replacing && (!S_ISDIR(old.st_mode) || !isPackage(package)))
        return fail(error, QStringLiteral("“%1” is not a document package; it is left as it is.").arg(package));
    if (!replacing && errno != ENOENT)
        return fail(error, errnoText(errno));
    // Without the store it was read from, the new package would have none and could never be opened.
    if (!fileURL().isEmpty() && !QFileInfo(storePath()).isFile())
        return fail(error, QStringLiteral("The document's store “%1” cannot be found; nothing was saved.")
                               .arg(storePath()));

    const QFileInfo info(package);
    QByteArray fresh =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".new-XXXXXX"));
    if (!::mkdtemp(fresh.data()))
        return fail(error, errnoText(errno));
    const QString freshPath = QFile::decodeName(fresh);
    bool keepFresh = false;
    const auto cleanUp = qScopeGuard([&] {
        if (!keepFresh)
            QDir(freshPath).removeRecursively();
    });

    platform::FileWrapper wrapper;
    if (!updateFileWrapperAtPath(wrapper, package, error))
        return false;
    QString why;
    {
        const OwnedFd dir(::open(fresh.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir.valid())
            return fail(error, errnoText(errno));
        const auto& files = wrapper.fileWrappers();
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (isStoreEntry(it.key()))
                return fail(error, QStringLiteral("%1 is the document's store").arg(it.key()));
            if (!it.value().writeAt(dir.get(), it.key(), &why))
                return fail(error, QStringLiteral("%1 cannot be written: %2").arg(it.key(), why));
        }
    }
    // From here on the store is the copy in the new package, holding the saved changes.
    if (!platform::PersistentDocument::writeToURLOfTypeForSaveOperation(storeURLFromPath(freshPath), type,
                                                                        SaveOperation::SaveAs, error))
        return false;
    keepFresh = true;
    {
        const OwnedFd dir(::open(fresh.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.valid())
            (void)::fsync(dir.get());
    }
    const auto stranded = [&](int e) {
        qCCritical(lcDocumentBundle) << "the saved document stays at" << freshPath << ":" << errnoText(e);
        return fail(error, QStringLiteral("The package cannot be put at “%1” (%2); the saved document is at “%3”.")
                               .arg(package, errnoText(e), freshPath));
    };
    if (!replacing) {
        if (::rename(fresh.constData(), target.constData()) != 0)
            return stranded(errno);
    } else {
        (void)::chmod(fresh.constData(), old.st_mode & 07777);
        if (::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, target.constData(), RENAME_EXCHANGE) == 0) {
            QDir(freshPath).removeRecursively(); // the package replaced
        } else {
            if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
                return stranded(errno);
            QByteArray aside = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                                                 QStringLiteral(".old-XXXXXX"));
            if (!::mkdtemp(aside.data()) || ::rename(target.constData(), aside.constData()) != 0)
                return stranded(errno);
            if (::rename(fresh.constData(), target.constData()) != 0) {
                const int e = errno;
                if (::rename(aside.constData(), target.constData()) != 0)
                    qCCritical(lcDocumentBundle) << "the replaced package stays at" << aside;
                return stranded(e);
            }
            QDir(QFile::decodeName(aside)).removeRecursively();
        }
    }
    return moveStoreTo(package, type, error);
}

bool MYPersistentDocumentBundle::moveStoreTo(const QString& package, const QString& type, QString* error)
{
    QString why;
    if (configurePersistentStoreCoordinatorForURLOfTypeModelConfigurationStoreOptions(
            storeURLFromPath(package), type, QString(), defaultStoreOptions(), &why))
        return true;
    qCWarning(lcDocumentBundle) << "the store stays at" << storePath() << ":" << why;
    return fail(error, why);
}

void MYPersistentDocumentBundle::setFileURL(const QUrl& url)
{
    const QString from = cleanPath(fileURL());
    const QString to = cleanPath(url);
    if (!from.isEmpty() && !to.isEmpty() && from != to &&
        storePath() == storeURLFromPath(from).toLocalFile()) {
        if (isPackage(to))
            (void)moveStoreTo(to, fileType(), nullptr);
        else
            qCWarning(lcDocumentBundle) << "no store in" << to << "; the store stays at" << storePath();
    }
    supersimpleSetFileURL(url);
}

void MYPersistentDocumentBundle::supersimpleSetFileURL(const QUrl& url)
{
    platform::Document::setFileURL(url);
}

bool MYPersistentDocumentBundle::revertToContentsOfURLOfType(const QUrl& url, const QString& type, QString* error)
{
    if (!platform::PersistentDocument::revertToContentsOfURLOfType(url, type, error))
        return false;
    QString why;
    const QString package = cleanPath(url);
    const auto files = otherFiles(package, &why);
    if (!files)
        return fail(error, QStringLiteral("The package “%1” cannot be read: %2").arg(package, why));
    return readFromFileWrapperAtPath(*files, package, error);
}

bool MYPersistentDocumentBundle::simpleReadFromURLOfType(const QUrl& url, const QString& type, QString* error)
{
    return platform::PersistentDocument::readFromURLOfType(url, type, error);
}

bool MYPersistentDocumentBundle::simpleWriteSafelyToURLOfTypeForSaveOperation(const QUrl& url, const QString& type,
                                                                              SaveOperation operation, QString* error)
{
    return platform::PersistentDocument::writeSafelyToURLOfTypeForSaveOperation(url, type, operation, error);
}

void MYPersistentDocumentBundle::simpleSetFileURL(const QUrl& url)
{
    platform::PersistentDocument::setFileURL(url);
}

} // namespace stroven
