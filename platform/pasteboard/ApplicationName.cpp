#include "platform/pasteboard/ApplicationName.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStandardPaths>

namespace platform {

namespace {

QStringList applicationDirs()
{
    QStringList dirs;
    dirs << QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    const QStringList system =
        dataDirs.isEmpty() ? QStringList{QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")}
                           : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    dirs << system;
    for (QString& d : dirs)
        d += QStringLiteral("/applications");
    return dirs;
}

// The [Desktop Entry] Name, in the user's language when the file has it.
std::optional<QString> desktopEntryName(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString locale = QLocale().name();
    const QStringList wanted{QStringLiteral("Name[") + locale + QLatin1Char(']'),
                             QStringLiteral("Name[") + locale.section(QLatin1Char('_'), 0, 0) +
                                 QLatin1Char(']'),
                             QStringLiteral("Name")};
    QHash<QString, QString> found;
    bool inEntry = false;
    bool hidden = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inEntry || eq <= 0 || line.startsWith(QLatin1Char('#')))
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QStringLiteral("Hidden"))
            hidden = value == QStringLiteral("true");
        else if (wanted.contains(key) && !found.contains(key))
            found.insert(key, value);
    }
    if (hidden)
        return std::nullopt;
    for (const QString& key : wanted)
        if (!found.value(key).isEmpty())
            return found.value(key);
    return std::nullopt;
}

} // namespace

std::optional<QString> applicationDisplayName(const QString& applicationId)
{
    QString id = applicationId;
    if (id.endsWith(QStringLiteral(".desktop")))
        id.chop(8);
    if (id.isEmpty() || id.startsWith(QLatin1Char('.')) || id.contains(QLatin1Char('/')))
        return std::nullopt;
    const QStringList dirs = applicationDirs();
    for (const QString& dir : dirs) {
        const QString file = dir + QLatin1Char('/') + id + QStringLiteral(".desktop");
        if (QFile::exists(file))
            return desktopEntryName(file);
    }
    return std::nullopt;
}

} // namespace platform
