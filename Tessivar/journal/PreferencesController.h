#pragma once
// The preferences window's actions: the Recent Folders and Recent Files folders in the file
// browsers' sidebar (the GTK bookmarks file), the browser extension, and the update switch.

#include <QObject>
#include <QString>

namespace tessivar {

class PreferencesController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates)
public:
    explicit PreferencesController(QObject* parent = nullptr);

    // $XDG_CONFIG_HOME/gtk-3.0/bookmarks
    static QString bookmarksFilePath();
    // Adds "file://<folder>" once; false when the file cannot be written.
    [[nodiscard]] static bool addSidebarFolder(const QString& folder, QString* error = nullptr);
    // Removes every bookmark of the folder; true when none is left.
    [[nodiscard]] static bool removeSidebarFolder(const QString& folder, QString* error = nullptr);

    // The folder of "recent_dirs_location" / "recent_files_location"; nothing when it is not set.
    Q_INVOKABLE void addRecentFoldersToSidebar(QObject* sender = nullptr);
    Q_INVOKABLE void addRecentFilesToSidebar(QObject* sender = nullptr);
    Q_INVOKABLE void removeRecentFoldersFromSidebar(QObject* sender = nullptr);
    Q_INVOKABLE void removeRecentFilesFromSidebar(QObject* sender = nullptr);
    // Opens "${APP_CONTENTS}/PlugIns/FirefoxPlugin.xpi" with Firefox.
    Q_INVOKABLE void installFirefoxPlugin(QObject* sender = nullptr);

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
};

} // namespace tessivar
