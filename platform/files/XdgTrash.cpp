#include "platform/files/XdgTrash.h"

#include "platform/files/AtomicWrite.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

QString errnoText(const QString& what, int err)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(err)));
}

bool makeFolder(const QString& path, QString* error)
{
    if (::mkdir(enc(path).constData(), 0700) != 0 && errno != EEXIST)
        return fail(error, errnoText(path, errno));
    struct stat st
    {
    };
    if (::lstat(enc(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return fail(error, QStringLiteral("%1 is not a folder").arg(path));
    return true;
}

// A trash folder at a file system's top must be ours and no link, or another user could read what
// we trash or send it elsewhere.
bool isOwnFolder(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(enc(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

// The folder at the top of the file system that holds path: the last ancestor on the same device.
QString topFolder(const QString& absolutePath, dev_t device)
{
    QString current = QFileInfo(absolutePath).path();
    while (current != QStringLiteral("/")) {
        const QString parent = QFileInfo(current).path();
        struct stat st
        {
        };
        if (::stat(enc(parent).constData(), &st) != 0 || st.st_dev != device)
            return current;
        current = parent;
    }
    return current;
}

QString topTrashFor(const QString& top, QString* error)
{
    const QString base = top == QStringLiteral("/") ? QString() : top;
    const QString uid = QString::number(::geteuid());
    const QString shared = base + QStringLiteral("/.Trash");
    struct stat st
    {
    };
    if (::lstat(enc(shared).constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QString own = shared + QLatin1Char('/') + uid;
        if (makeFolder(own, nullptr) && isOwnFolder(own))
            return own;
    }
    const QString own = base + QStringLiteral("/.Trash-") + uid;
    if (makeFolder(own, error) && isOwnFolder(own))
        return own;
    fail(error, QStringLiteral("no usable trash on the file system of %1").arg(top));
    return {};
}

// rename that never replaces what is already there.
int renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    struct stat st
    {
    };
    if (::lstat(to.constData(), &st) == 0)
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

QString moveInto(const XdgTrash& trash, const QString& absolutePath, const QString& top, QString* error,
                 int* err)
{
    *err = 0;
    QDir().mkpath(QFileInfo(trash.path()).path());
    for (const QString& folder : {trash.path(), trash.filesPath(), trash.infoPath()}) {
        if (!makeFolder(folder, error)) {
            *err = EACCES;
            return {};
        }
    }
    const QString name = QFileInfo(absolutePath).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();

    QString recorded = absolutePath;
    if (!top.isEmpty())
        recorded = top == QStringLiteral("/") ? absolutePath.mid(1) : absolutePath.mid(top.size() + 1);
    const QByteArray record =
        QByteArray("[Trash Info]\nPath=") + enc(recorded).toPercentEncoding("/") + "\nDeletionDate=" +
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).toLatin1() + "\n";

    for (int n = 1; n < 100000; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1.%2%3").arg(stem).arg(n).arg(ext);
        const QByteArray info =
            enc(trash.infoPath() + QLatin1Char('/') + candidate + QStringLiteral(".trashinfo"));
        // The record is claimed first, so two trashers never pick the same name.
        const int fd = ::open(info.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *err = errno;
            fail(error, errnoText(QFile::decodeName(info), errno));
            return {};
        }
        ::close(fd);
        const QString target = trash.filesPath() + QLatin1Char('/') + candidate;
        struct stat st
        {
        };
        if (::lstat(enc(target).constData(), &st) == 0) {
            ::unlink(info.constData());
            continue;
        }
        if (!writeFileAtomically(QFile::decodeName(info), record, error)) {
            ::unlink(info.constData());
            *err = EIO;
            return {};
        }
        const int moved = renameNoReplace(enc(absolutePath), enc(target));
        if (moved == 0)
            return target;
        ::unlink(info.constData());
        if (moved == EEXIST)
            continue;
        *err = moved;
        fail(error, errnoText(absolutePath, moved));
        return {};
    }
    *err = EEXIST;
    fail(error, QStringLiteral("no free name in %1").arg(trash.filesPath()));
    return {};
}

} // namespace

XdgTrash XdgTrash::home()
{
    return XdgTrash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                    QStringLiteral("/Trash"));
}

XdgTrash::XdgTrash(const QString& trashPath) : m_path(trashPath) {}

QString XdgTrash::filesPath() const
{
    return m_path + QStringLiteral("/files");
}

QString XdgTrash::infoPath() const
{
    return m_path + QStringLiteral("/info");
}

QString XdgTrash::moveIn(const QString& absolutePath, const QString& topFolder, QString* error) const
{
    int err = 0;
    return moveInto(*this, absolutePath, topFolder, error, &err);
}

QString XdgTrash::trashItem(const QString& path, QString* error)
{
    if (path.isEmpty()) {
        fail(error, QStringLiteral("no path"));
        return {};
    }
    const QString absolutePath = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    struct stat item
    {
    };
    if (::lstat(enc(absolutePath).constData(), &item) != 0) {
        fail(error, errnoText(absolutePath, errno));
        return {};
    }
    if (absolutePath == QStringLiteral("/")) {
        fail(error, QStringLiteral("the root folder cannot be trashed"));
        return {};
    }

    int err = 0;
    const QString moved = moveInto(home(), absolutePath, QString(), error, &err);
    if (!moved.isNull() || err != EXDEV)
        return moved;

    const QString top = topFolder(absolutePath, item.st_dev);
    const QString topTrash = topTrashFor(top, error);
    if (topTrash.isEmpty())
        return {};
    return moveInto(XdgTrash(topTrash), absolutePath, top, error, &err);
}

} // namespace platform
