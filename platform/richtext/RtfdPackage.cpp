#include "platform/richtext/RtfdPackage.h"

#include "platform/files/OwnedFd.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RichTextLog_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTextDocument>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcRichText, "platform.richtext", QtInfoMsg)

namespace platform::richtext {

namespace {

const QString kTextName = QStringLiteral("TXT.rtf");

QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// A regular file inside the folder, never through a link, of at most `limit` bytes.
std::optional<QByteArray> readRegularFile(int dirFd, const QString& name, qint64 limit, QString* error)
{
    const OwnedFd fd(::openat(dirFd, QFile::encodeName(name).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) {
        setError(error, errnoText(errno));
        return std::nullopt;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        setError(error, QStringLiteral("not a regular file"));
        return std::nullopt;
    }
    if (st.st_size > limit) {
        setError(error, QStringLiteral("too big"));
        return std::nullopt;
    }
    QByteArray data;
    data.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(fd.get(), data.data() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            setError(error, errnoText(errno));
            return std::nullopt;
        }
        if (n == 0)
            break;
        done += n;
    }
    data.truncate(done);
    return data;
}

bool writeNewFile(int dirFd, const QString& name, const QByteArray& data, QString* error)
{
    const OwnedFd fd(::openat(dirFd, QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!fd.valid()) {
        setError(error, errnoText(errno));
        return false;
    }
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd.get(), data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            setError(error, errnoText(n < 0 ? errno : ENOSPC));
            return false;
        }
        done += n;
    }
    if (::fsync(fd.get()) != 0) {
        setError(error, errnoText(errno));
        return false;
    }
    return true;
}

mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:"))
                return mode_t(line.mid(6).trimmed().toUInt(nullptr, 8));
    return 022;
}

// The user attributes of the old package go with the new one.
void copyUserAttributes(const QByteArray& from, const QByteArray& to)
{
    const ssize_t size = ::llistxattr(from.constData(), nullptr, 0);
    if (size <= 0)
        return;
    QByteArray names(size, '\0');
    const ssize_t got = ::llistxattr(from.constData(), names.data(), size_t(size));
    if (got <= 0)
        return;
    names.truncate(got);
    for (const QByteArray& name : names.split('\0')) {
        if (!name.startsWith("user."))
            continue;
        QByteArray value(64 * 1024, '\0');
        const ssize_t n = ::lgetxattr(from.constData(), name.constData(), value.data(), size_t(value.size()));
        if (n >= 0 && ::lsetxattr(to.constData(), name.constData(), value.constData(), size_t(n), 0) != 0)
            qCInfo(lcRichText) << "cannot keep the attribute" << name << errnoText(errno);
    }
}

void removeTree(const QString& path)
{
    if (!QDir(path).removeRecursively())
        qCWarning(lcRichText) << "cannot remove" << path;
}

} // namespace

bool isPlainPackageName(const QString& name)
{
    return FileWrapper::isPlainName(name);
}

std::optional<QByteArray> readPackageText(const QString& packagePath, QString* error)
{
    const OwnedFd dir(::open(QFile::encodeName(packagePath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        setError(error, errnoText(errno));
        return std::nullopt;
    }
    return readRegularFile(dir.get(), kTextName, kMaxRtfBytes, error);
}

bool readRtfdPackage(const QString& path, QTextDocument& document, QVariantMap* info, QString* error)
{
    const OwnedFd dir(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir.valid()) {
        setError(error, errnoText(errno));
        return false;
    }
    QString why;
    const auto rtf = readRegularFile(dir.get(), kTextName, kMaxRtfBytes, &why);
    if (!rtf) {
        setError(error, QStringLiteral("cannot read TXT.rtf: ") + why);
        return false;
    }
    // One budget for every attachment of the package.
    FileWrapper::Limits limits;
    limits.maxBytes = kMaxAttachmentBytes * 4;
    const auto load = [&](const QString& name) -> std::optional<FileWrapper> {
        if (!isPlainPackageName(name)) {
            qCWarning(lcRichText) << "dropped the attachment" << name << "of" << path << ": not a plain name";
            return std::nullopt;
        }
        // A failed read takes nothing from the budget.
        FileWrapper::Limits mine = limits;
        const qint64 allowed = qMin(kMaxAttachmentBytes, limits.maxBytes);
        mine.maxBytes = allowed;
        QStringList dropped;
        QString reason;
        auto contents = FileWrapper::readAt(dir.get(), name, mine, &dropped, &reason);
        if (!contents) {
            qCWarning(lcRichText) << "dropped the attachment" << name << "of" << path << ":" << reason;
            return std::nullopt;
        }
        for (const QString& d : std::as_const(dropped))
            qCWarning(lcRichText) << "dropped" << d << "of" << path << ": neither a file nor a folder";
        limits.maxBytes -= allowed - mine.maxBytes;
        limits.maxEntries = mine.maxEntries;
        return contents;
    };
    const auto read = readRtf(*rtf, document, load);
    if (!read) {
        document.clear();
        setError(error, QStringLiteral("TXT.rtf is not RTF"));
        return false;
    }
    if (info)
        *info = *read;
    return true;
}

bool writeRtfdPackage(const QString& path, const QTextDocument& document, const QVariantMap& info, QString* error)
{
    const QFileInfo target(path);
    const QString parent = target.absolutePath();
    const QString packagePath = target.absoluteFilePath();
    QList<Attachment> attachments;
    const QByteArray rtf = writeRtf(document, info, &attachments);

    QByteArray templ = QFile::encodeName(parent + QStringLiteral("/.") + target.fileName() + QStringLiteral(".new-XXXXXX"));
    if (!::mkdtemp(templ.data())) {
        setError(error, errnoText(errno));
        return false;
    }
    const QByteArray fresh = templ;
    const QString freshPath = QFile::decodeName(fresh);
    const auto fail = [&](const QString& why) {
        setError(error, why);
        removeTree(freshPath);
        return false;
    };
    {
        const OwnedFd dir(::open(fresh.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!dir.valid())
            return fail(errnoText(errno));
        QString why;
        if (!writeNewFile(dir.get(), kTextName, rtf, &why))
            return fail(QStringLiteral("cannot write TXT.rtf: ") + why);
        for (const Attachment& a : std::as_const(attachments))
            if (!(a.folder ? *a.folder : FileWrapper::regularFile(a.data)).writeAt(dir.get(), a.name, &why))
                return fail(QStringLiteral("cannot write ") + a.name + QStringLiteral(": ") + why);
        if (::fsync(dir.get()) != 0)
            return fail(errnoText(errno));
    }
    const QByteArray old = QFile::encodeName(packagePath);
    struct stat st;
    if (::lstat(old.constData(), &st) != 0) {
        if (errno != ENOENT)
            return fail(errnoText(errno));
        if (::chmod(fresh.constData(), 0777 & ~currentUmask()) != 0 || ::rename(fresh.constData(), old.constData()) != 0)
            return fail(errnoText(errno));
        return true;
    }
    if (!S_ISDIR(st.st_mode))
        return fail(QStringLiteral("not a package folder: ") + packagePath);
    if (::chmod(fresh.constData(), st.st_mode & 07777) != 0)
        return fail(errnoText(errno));
    copyUserAttributes(old, fresh);
    if (::renameat2(AT_FDCWD, fresh.constData(), AT_FDCWD, old.constData(), RENAME_EXCHANGE) == 0) {
        removeTree(freshPath); // now the old package
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return fail(errnoText(errno));
    // No exchange here: the old one aside, the new one in, the old one gone.
    QByteArray aside = QFile::encodeName(parent + QStringLiteral("/.") + target.fileName() + QStringLiteral(".old-XXXXXX"));
    if (!::mkdtemp(aside.data()))
        return fail(errnoText(errno));
    if (::rename(old.constData(), aside.constData()) != 0) {
        const int e = errno;
        ::rmdir(aside.constData());
        return fail(errnoText(e));
    }
    if (::rename(fresh.constData(), old.constData()) != 0) {
        const int e = errno;
        if (::rename(aside.constData(), old.constData()) != 0)
            qCCritical(lcRichText) << "the old package stays at" << aside;
        return fail(errnoText(e));
    }
    removeTree(QFile::decodeName(aside));
    return true;
}

} // namespace platform::richtext
