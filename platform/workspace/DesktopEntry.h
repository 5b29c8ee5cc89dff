#pragma once
// An installed application as the XDG desktop-entry files describe it, and how its Exec line becomes
// argument lists. Commands are always argument lists handed to the program directly, never a shell.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace platform::workspace {

struct DesktopEntry
{
    QString id; // desktop-file id: "org.example.Viewer.desktop" ("kde/x.desktop" becomes "kde-x.desktop")
    QString filePath;
    QString name;
    QString exec; // string escapes decoded, quoting and field codes still in place
    QString tryExec;
    QString icon;
    QString workingDirectory;
    QStringList mimeTypes;
    bool terminal = false;
    bool hidden = false;
    bool noDisplay = false;
    bool isApplication = false;

    // Nothing when the file cannot be read or has no [Desktop Entry] group.
    static std::optional<DesktopEntry> fromFile(const QString& path, const QString& id = QString());
    // An id ("x.desktop", the suffix may be left off) looked up in applicationDirs(), or a path to a
    // .desktop file. Only entries that can be launched (isLaunchable) are answered.
    static std::optional<DesktopEntry> find(const QString& idOrPath);
    // Every launchable application, each id once (the first folder that holds it wins), in folder order
    // and then by id.
    static QList<DesktopEntry> installed();
    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS/applications.
    static QStringList applicationDirs();

    // An application that is not hidden, has an Exec line and whose TryExec program exists.
    bool isLaunchable() const;

    // The argument lists that hand the URLs to the application: %f and %u start one command per URL,
    // %F and %U pass them all to one; local files go as paths for %f/%F and as URL texts for %u/%U, and
    // URLs that are not local files are left out of %f/%F. Nothing when the Exec line is malformed (an
    // open quote, an unknown field code, %F/%U/%i not standing alone, a file or URL code inside quotes)
    // or when none of the given URLs can be passed.
    std::optional<QList<QStringList>> commandLines(const QList<QUrl>& urls) const;
};

} // namespace platform::workspace
