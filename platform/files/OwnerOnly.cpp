#include "platform/files/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString reason(const QString& path)
{
    return path + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

bool isFolder(const QByteArray& path)
{
    struct stat st
    {
    };
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace

bool makeOwnerOnlyFolders(const QString& path, QString* error)
{
    if (path.isEmpty())
        return fail(error, QStringLiteral("no folder named"));
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (isFolder(QFile::encodeName(clean)))
        return true;
    // Missing folders from the deepest one that exists down.
    QStringList missing;
    for (QString p = clean; !p.isEmpty() && p != QStringLiteral("/"); p = QFileInfo(p).path()) {
        if (isFolder(QFile::encodeName(p)))
            break;
        missing.prepend(p);
    }
    for (const QString& p : std::as_const(missing)) {
        const QByteArray encoded = QFile::encodeName(p);
        if (::mkdir(encoded.constData(), 0700) == 0) {
            // The umask may have taken bits the owner needs.
            (void)::chmod(encoded.constData(), 0700);
        } else if (errno != EEXIST || !isFolder(encoded)) {
            return fail(error, reason(p));
        }
    }
    return true;
}

bool createOwnerOnlyFile(const QString& path, QString* error)
{
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = ::open(encoded.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return fail(error, reason(path));
    (void)::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

} // namespace platform
