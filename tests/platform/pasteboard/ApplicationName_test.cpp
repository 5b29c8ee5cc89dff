#include "platform/pasteboard/ApplicationName.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::applicationDisplayName;

namespace {

void writeDesktopFile(const QString& dir, const QString& id, const QByteArray& body)
{
    QDir().mkpath(dir);
    QFile f(dir + QLatin1Char('/') + id + QStringLiteral(".desktop"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
}

} // namespace

TEST(ApplicationName, NameOfTheDesktopFileUserFolderFirst)
{
    QTemporaryDir system;
    qputenv("XDG_DATA_DIRS", QString(QStringLiteral("/nonexistent:") + system.path()).toUtf8());
    const QString user = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/applications");
    const QString systemApps = system.path() + QStringLiteral("/applications");

    writeDesktopFile(
        systemApps, QStringLiteral("org.example.Viewer"),
        "[Desktop Action New]\nName=New Window\n[Desktop Entry]\n# Name=Comment\nType=Application\n"
        "Name[xx]=Other\nName=Viewer\nExec=viewer %f\n");
    writeDesktopFile(systemApps, QStringLiteral("org.example.Both"),
                     "[Desktop Entry]\nType=Application\nName=System\nExec=s\n");
    writeDesktopFile(user, QStringLiteral("org.example.Both"),
                     "[Desktop Entry]\nType=Application\nName=User\nExec=u\n");
    writeDesktopFile(user, QStringLiteral("org.example.Removed"),
                     "[Desktop Entry]\nType=Application\nName=Gone\nExec=g\nHidden=true\n");
    writeDesktopFile(systemApps, QStringLiteral("org.example.Removed"),
                     "[Desktop Entry]\nType=Application\nName=Still\nExec=s\n");
    writeDesktopFile(system.path(), QStringLiteral("outside"),
                     "[Desktop Entry]\nType=Application\nName=Outside\nExec=o\n");

    EXPECT_EQ(applicationDisplayName(QStringLiteral("org.example.Viewer")), QStringLiteral("Viewer"));
    EXPECT_EQ(applicationDisplayName(QStringLiteral("org.example.Viewer.desktop")), QStringLiteral("Viewer"));
    EXPECT_EQ(applicationDisplayName(QStringLiteral("org.example.Both")), QStringLiteral("User"));
    EXPECT_EQ(applicationDisplayName(QStringLiteral("org.example.Removed")), std::nullopt);
    EXPECT_EQ(applicationDisplayName(QStringLiteral("com.apple.Safari")), std::nullopt);
    // Ids come from other programs: none of them leaves the applications folders.
    EXPECT_EQ(applicationDisplayName(QStringLiteral("../outside")), std::nullopt);
    EXPECT_EQ(applicationDisplayName(QString(system.path() + QStringLiteral("/outside.desktop"))),
              std::nullopt);
    EXPECT_EQ(applicationDisplayName(QString()), std::nullopt);
}
