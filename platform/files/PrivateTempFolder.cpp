#include "platform/files/PrivateTempFolder.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

bool isOurPrivateFolder(const QByteArray& path, bool repairMode)
{
    struct stat st
    {
    };
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    return repairMode && ::chmod(path.constData(), 0700) == 0;
}

// The last component is made here with 0700; its parents must exist already.
QString makePrivate(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isOurPrivateFolder(encoded, true) ? path : QString();
}

} // namespace

QString privateTempFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) &&
        isOurPrivateFolder(QFile::encodeName(runtime), false)) {
        const QString folder = makePrivate(runtime + QStringLiteral("/Tessivar"));
        if (!folder.isEmpty())
            return folder;
    }
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty() || !QDir().mkpath(cache + QStringLiteral("/Tessivar")))
        return {};
    return makePrivate(cache + QStringLiteral("/Tessivar/tmp"));
}

QString randomToken()
{
    return QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

} // namespace platform
