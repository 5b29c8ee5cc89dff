#include "platform/files/FileWrapper.h"

#include "platform/files/OwnedFd.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

bool readAll(int fd, qint64 size, QByteArray* out, QString* error)
{
    out->resize(qsizetype(size));
    qsizetype done = 0;
    while (done < out->size()) {
        const ssize_t n = ::read(fd, out->data() + done, size_t(out->size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return fail(error, errnoText(errno));
        if (n == 0)
            break;
        done += n;
    }
    out->truncate(done);
    return true;
}

bool writeAll(int fd, const QByteArray& data, QString* error)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(error, errnoText(n < 0 ? errno : ENOSPC));
        done += n;
    }
    return true;
}

std::optional<FileWrapper> readEntry(int dirFd, const QByteArray& name, const QString& shown, int depth,
                                     FileWrapper::Limits& limits, QStringList* dropped, QString* error)
{
    if (--limits.maxEntries < 0) {
        fail(error, QStringLiteral("too many files"));
        return std::nullopt;
    }
    // O_NOFOLLOW: a link is refused, whatever it points at; O_NONBLOCK: a FIFO does not hang the open.
    OwnedFd fd(::openat(dirFd, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        fail(error, errno == ELOOP ? QStringLiteral("a link") : errnoText(errno));
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        fail(error, errnoText(errno));
        return std::nullopt;
    }
    if (S_ISREG(st.st_mode)) {
        if (st.st_size > limits.maxBytes) {
            fail(error, QStringLiteral("too big"));
            return std::nullopt;
        }
        QByteArray data;
        if (!readAll(fd.get(), st.st_size, &data, error))
            return std::nullopt;
        limits.maxBytes -= data.size();
        return FileWrapper::regularFile(data);
    }
    if (!S_ISDIR(st.st_mode)) {
        fail(error, QStringLiteral("neither a file nor a folder"));
        return std::nullopt;
    }
    if (depth >= limits.maxDepth) {
        fail(error, QStringLiteral("folders nested too deep"));
        return std::nullopt;
    }
    const int own = fd.release();
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        fail(error, errnoText(errno));
        return std::nullopt;
    }
    FileWrapper folder;
    QString why;
    bool ok = true;
    errno = 0;
    while (dirent* e = ::readdir(dir)) {
        const QByteArray raw(e->d_name);
        if (raw == "." || raw == "..")
            continue;
        const QString entryName = QFile::decodeName(raw);
        const QString entryShown = shown + QLatin1Char('/') + entryName;
        struct stat es;
        if (QFile::encodeName(entryName) != raw || ::fstatat(::dirfd(dir), raw.constData(), &es, AT_SYMLINK_NOFOLLOW) != 0 ||
            !(S_ISREG(es.st_mode) || S_ISDIR(es.st_mode))) {
            if (dropped)
                dropped->append(entryShown);
            continue;
        }
        auto child = readEntry(::dirfd(dir), raw, entryShown, depth + 1, limits, dropped, &why);
        if (!child) {
            ok = false;
            break;
        }
        folder.addFileWrapper(entryName, *child);
    }
    const int readError = errno;
    ::closedir(dir);
    if (!ok) {
        fail(error, why);
        return std::nullopt;
    }
    if (readError != 0) {
        fail(error, errnoText(readError));
        return std::nullopt;
    }
    return folder;
}

} // namespace

std::optional<FileWrapper> FileWrapper::readAt(int dirFd, const QString& name, Limits& limits, QStringList* dropped,
                                               QString* error)
{
    if (!isPlainName(name)) {
        fail(error, QStringLiteral("not a plain name"));
        return std::nullopt;
    }
    return readEntry(dirFd, QFile::encodeName(name), name, 0, limits, dropped, error);
}

std::optional<FileWrapper> FileWrapper::read(const QString& path, Limits& limits, QStringList* dropped, QString* error)
{
    const int at = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = at < 0 ? QStringLiteral(".") : at == 0 ? QStringLiteral("/") : path.left(at);
    const OwnedFd dir(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        fail(error, errnoText(errno));
        return std::nullopt;
    }
    return readAt(dir.get(), path.mid(at + 1), limits, dropped, error);
}

bool FileWrapper::writeAt(int dirFd, const QString& name, QString* error) const
{
    if (!isPlainName(name))
        return fail(error, QStringLiteral("not a plain name: ") + name);
    const QByteArray encoded = QFile::encodeName(name);
    if (!m_directory) {
        const OwnedFd fd(::openat(dirFd, encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
        if (!fd.valid())
            return fail(error, errnoText(errno));
        if (!writeAll(fd.get(), m_contents, error))
            return false;
        if (::fsync(fd.get()) != 0)
            return fail(error, errnoText(errno));
        return true;
    }
    if (::mkdirat(dirFd, encoded.constData(), 0777) != 0)
        return fail(error, errnoText(errno));
    const OwnedFd fd(::openat(dirFd, encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid())
        return fail(error, errnoText(errno));
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        QString why;
        if (!it.value().writeAt(fd.get(), it.key(), &why))
            return fail(error, name + QLatin1Char('/') + it.key() + QStringLiteral(": ") + why);
    }
    if (::fsync(fd.get()) != 0)
        return fail(error, errnoText(errno));
    return true;
}

namespace {

bool removeEntry(int dirFd, const QByteArray& name, int depth, QString* error)
{
    struct stat st;
    if (::fstatat(dirFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT || fail(error, errnoText(errno));
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dirFd, name.constData(), 0) == 0 || fail(error, errnoText(errno));
    if (depth > 256)
        return fail(error, QStringLiteral("folders nested too deep"));
    const int fd = ::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(error, errnoText(errno));
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return fail(error, errnoText(errno));
    }
    bool ok = true;
    while (dirent* e = ::readdir(dir)) {
        const QByteArray child(e->d_name);
        if (child != "." && child != ".." && !removeEntry(::dirfd(dir), child, depth + 1, error)) {
            ok = false;
            break;
        }
    }
    ::closedir(dir);
    return ok && (::unlinkat(dirFd, name.constData(), AT_REMOVEDIR) == 0 || fail(error, errnoText(errno)));
}

QByteArray besideName(const QString& name, const char* what)
{
    return QFile::encodeName(QLatin1Char('.') + name + QLatin1Char('.') + QLatin1String(what) + QLatin1Char('-') +
                             QString::number(QRandomGenerator::system()->generate64(), 36));
}

} // namespace

bool FileWrapper::removeAt(int dirFd, const QString& name, QString* error)
{
    if (!isPlainName(name))
        return fail(error, QStringLiteral("not a plain name: ") + name);
    return removeEntry(dirFd, QFile::encodeName(name), 0, error);
}

bool FileWrapper::replaceAt(int dirFd, const QString& name, QString* error) const
{
    if (!isPlainName(name))
        return fail(error, QStringLiteral("not a plain name: ") + name);
    const QByteArray target = QFile::encodeName(name);
    const QByteArray fresh = besideName(name, "new");
    if (!writeAt(dirFd, QFile::decodeName(fresh), error)) {
        (void)removeEntry(dirFd, fresh, 0, nullptr);
        return false;
    }
    const auto dropFresh = [&](int e) {
        (void)removeEntry(dirFd, fresh, 0, nullptr);
        return fail(error, errnoText(e));
    };
    struct stat st;
    if (::fstatat(dirFd, target.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT)
            return dropFresh(errno);
        return ::renameat(dirFd, fresh.constData(), dirFd, target.constData()) == 0 || dropFresh(errno);
    }
    // A file over a file is one rename; a folder cannot be renamed over one that is not empty.
    if (!S_ISDIR(st.st_mode) && !m_directory)
        return ::renameat(dirFd, fresh.constData(), dirFd, target.constData()) == 0 || dropFresh(errno);
    if (::renameat2(dirFd, fresh.constData(), dirFd, target.constData(), RENAME_EXCHANGE) == 0) {
        QString why;
        if (!removeEntry(dirFd, fresh, 0, &why))
            qWarning("cannot remove the old %s: %s", fresh.constData(), qPrintable(why));
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return dropFresh(errno);
    const QByteArray aside = besideName(name, "old");
    if (::renameat(dirFd, target.constData(), dirFd, aside.constData()) != 0)
        return dropFresh(errno);
    if (::renameat(dirFd, fresh.constData(), dirFd, target.constData()) != 0) {
        const int e = errno;
        if (::renameat(dirFd, aside.constData(), dirFd, target.constData()) != 0)
            qCritical("the old %s stays at %s", target.constData(), aside.constData());
        return dropFresh(e);
    }
    (void)removeEntry(dirFd, aside, 0, nullptr);
    return true;
}

} // namespace platform
