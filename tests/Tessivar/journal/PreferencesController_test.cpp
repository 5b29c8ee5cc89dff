#include "Tessivar/journal/PreferencesController.h"

#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using tessivar::PreferencesController;

namespace {

QByteArray bookmarks()
{
    QFile file(PreferencesController::bookmarksFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBookmarks(const QByteArray& bytes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(PreferencesController::bookmarksFilePath()).absolutePath()));
    QFile file(PreferencesController::bookmarksFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(PreferencesController, SidebarActionsAddAndRemoveTheRecentFoldersOnce)
{
    PreferencesController preferences;
    preferences.addRecentFoldersToSidebar();
    EXPECT_FALSE(QFileInfo::exists(PreferencesController::bookmarksFilePath())) << "no default, nothing added";

    writeBookmarks("file:///home/me/Music Music\nfile:///srv\n");
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setObjectForKey(QStringLiteral("/data/Recent Folders"), QStringLiteral("recent_dirs_location"));
    defaults.setObjectForKey(QStringLiteral("/data/Recent Files"), QStringLiteral("recent_files_location"));
    preferences.addRecentFoldersToSidebar();
    preferences.addRecentFoldersToSidebar();
    preferences.addRecentFilesToSidebar();
    EXPECT_EQ(bookmarks(), QByteArray("file:///home/me/Music Music\nfile:///srv\n"
                                      "file:///data/Recent%20Folders\nfile:///data/Recent%20Files\n"));

    preferences.removeRecentFoldersFromSidebar();
    EXPECT_EQ(bookmarks(), QByteArray("file:///home/me/Music Music\nfile:///srv\nfile:///data/Recent%20Files\n"));
    // A labelled bookmark of the folder is the same bookmark.
    writeBookmarks("file:///data/Recent%20Files Recent\nfile:///srv\n");
    preferences.removeRecentFilesFromSidebar();
    EXPECT_EQ(bookmarks(), QByteArray("file:///srv\n"));
}

TEST(PreferencesController, AnUnreadableBookmarksFileIsLeftAlone)
{
    // A folder where the file should be: as root a rename would replace it.
    ASSERT_TRUE(QDir().mkpath(PreferencesController::bookmarksFilePath()));
    QString error;
    EXPECT_FALSE(PreferencesController::addSidebarFolder(QStringLiteral("/data"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(PreferencesController::removeSidebarFolder(QStringLiteral("/data"), &error));
    EXPECT_TRUE(QFileInfo(PreferencesController::bookmarksFilePath()).isDir());
}

TEST(PreferencesController, UpdateSwitchIsTheUsersSetting)
{
    PreferencesController preferences;
    EXPECT_FALSE(preferences.automaticallyChecksForUpdates());
    EXPECT_TRUE(preferences.setProperty("automaticallyChecksForUpdates", true));
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QStringLiteral("check_for_updates")));
}

} // namespace
