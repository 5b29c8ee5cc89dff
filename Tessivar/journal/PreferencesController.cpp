#include "Tessivar/journal/PreferencesController.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myfiles.h"
#include "Tessivar/journal/UpdateChecker.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/AtomicWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

Q_LOGGING_CATEGORY(lcPreferences, "tessivar.preferences", QtInfoMsg)

namespace tessivar {

namespace {

QString bookmarkOf(const QString& folder)
{
    return QUrl::fromLocalFile(QDir::cleanPath(folder)).toString(QUrl::FullyEncoded);
}

// The bookmark's URL: the text before the first blank (the label follows it).
QString urlOfLine(const QString& line)
{
    const qsizetype blank = line.indexOf(QLatin1Char(' '));
    return blank < 0 ? line : line.left(blank);
}

bool readLines(QStringList* lines, QString* error)
{
    lines->clear();
    QFile file(PreferencesController::bookmarksFilePath());
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read ") + file.fileName();
        return false;
    }
    *lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    while (!lines->isEmpty() && lines->constLast().isEmpty())
        lines->removeLast();
    return true;
}

bool writeLines(const QStringList& lines, QString* error)
{
    const QString path = PreferencesController::bookmarksFilePath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot make the folder of ") + path;
        return false;
    }
    QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();
    if (!lines.isEmpty())
        bytes += '\n';
    return platform::writeFileAtomically(path, bytes, error);
}

QString defaultFolder(const QString& key)
{
    const QString location = platform::UserDefaults::standard().stringForKey(key);
    return location.isEmpty() ? QString() : stroven::f(location);
}

void addDefaultFolder(const QString& key)
{
    const QString folder = defaultFolder(key);
    if (folder.isEmpty())
        return;
    QString error;
    if (!PreferencesController::addSidebarFolder(folder, &error))
        qCWarning(lcPreferences).noquote() << "could not add to the sidebar:" << error;
}

void removeDefaultFolder(const QString& key)
{
    const QString folder = defaultFolder(key);
    if (folder.isEmpty())
        return;
    QString error;
    if (!PreferencesController::removeSidebarFolder(folder, &error))
        qCWarning(lcPreferences).noquote() << "could not remove from the sidebar:" << error;
}

} // namespace

PreferencesController::PreferencesController(QObject* parent) : QObject(parent)
{
}

QString PreferencesController::bookmarksFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/gtk-3.0/bookmarks");
}

bool PreferencesController::addSidebarFolder(const QString& folder, QString* error)
{
    QStringList lines;
    if (!readLines(&lines, error))
        return false;
    const QString bookmark = bookmarkOf(folder);
    for (const QString& line : std::as_const(lines))
        if (urlOfLine(line) == bookmark)
            return true;
    lines.append(bookmark);
    return writeLines(lines, error);
}

bool PreferencesController::removeSidebarFolder(const QString& folder, QString* error)
{
    QStringList lines;
    if (!readLines(&lines, error))
        return false;
    const QString bookmark = bookmarkOf(folder);
    const qsizetype removed =
        lines.removeIf([&bookmark](const QString& line) { return urlOfLine(line) == bookmark; });
    return removed == 0 || writeLines(lines, error);
}

void PreferencesController::addRecentFoldersToSidebar(QObject*)
{
    addDefaultFolder(QStringLiteral("recent_dirs_location"));
}

void PreferencesController::addRecentFilesToSidebar(QObject*)
{
    addDefaultFolder(QStringLiteral("recent_files_location"));
}

void PreferencesController::removeRecentFoldersFromSidebar(QObject*)
{
    removeDefaultFolder(QStringLiteral("recent_dirs_location"));
}

void PreferencesController::removeRecentFilesFromSidebar(QObject*)
{
    removeDefaultFolder(QStringLiteral("recent_files_location"));
}

void PreferencesController::installFirefoxPlugin(QObject*)
{
    const QString path = stroven::f(QStringLiteral("${APP_CONTENTS}/PlugIns/FirefoxPlugin.xpi"));
    if (!stroven::file_exists(path)) {
        qCWarning(lcPreferences).noquote() << "no browser extension at" << path;
        return;
    }
    if (!QProcess::startDetached(QStringLiteral("firefox"), {path}))
        qCWarning(lcPreferences) << "could not start Firefox";
}

bool PreferencesController::automaticallyChecksForUpdates() const
{
    return UpdateChecker::automaticallyChecksForUpdates();
}

void PreferencesController::setAutomaticallyChecksForUpdates(bool on)
{
    UpdateChecker::setAutomaticallyChecksForUpdates(on);
}

} // namespace tessivar
