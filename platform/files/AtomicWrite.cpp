#include "platform/files/AtomicWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}
} // namespace

bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error, NewFileMode mode)
{
    const QFileInfo info(path);
    if (info.isDir())
        return fail(error, QStringLiteral("%1 is a folder").arg(path));
    // Unbuffered: a short write (a full disk, the file-size limit) shows in write()'s count; through
    // the buffer it would be dropped silently at close.
    if (info.exists() && !info.isFile()) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(error, file.errorString());
        if (file.write(bytes) != bytes.size() || !file.flush())
            return fail(error, file.errorString());
        file.close();
        return file.error() == QFileDevice::NoError || fail(error, file.errorString());
    }
    const bool isNew = !info.exists();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, file.errorString());
    // On the temporary file, before a byte is in it.
    if (isNew && mode == NewFileMode::OwnerOnly && ::fchmod(file.handle(), 0600) != 0) {
        file.cancelWriting();
        return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (file.write(bytes) != bytes.size()) {
        const QString text = file.errorString();
        file.cancelWriting();
        return fail(error, text);
    }
    if (!file.commit())
        return fail(error, file.errorString());
    return true;
}

} // namespace platform
