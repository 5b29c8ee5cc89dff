#include "platform/ipc/DesktopIntegration.h"

#include "platform/bundle/Bundle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace platform::ipc;

namespace {

QString readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

TEST(DesktopEntry, ExecArgumentsSurviveQuotingAndEscaping)
{
    struct Case
    {
        QString program;
        QString exec;
    };
    const Case cases[] = {
        {QStringLiteral("/opt/tessivar/bin/tessivar"), QStringLiteral("/opt/tessivar/bin/tessivar")},
        {QStringLiteral("/opt/My Apps/tessivar"), QStringLiteral("\"/opt/My Apps/tessivar\"")},
        // Inside quotes a backslash escapes, and then the string value doubles every backslash.
        {QStringLiteral("/opt/$x/\"q\"/b\\s/tessivar"),
         QStringLiteral("\"/opt/\\\\$x/\\\\\"q\\\\\"/b\\\\\\\\s/tessivar\"")},
        {QStringLiteral("/opt/100%/tessivar"), QStringLiteral("/opt/100%%/tessivar")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(desktopExecArgument(c.program), c.exec) << c.program.toStdString();
        EXPECT_EQ(desktopExecProgram(QString(desktopExecArgument(c.program) + QStringLiteral(" %U"))),
                  c.program);
    }
}

TEST(DesktopEntry, LaunchAtLoginWritesAndRemovesTheAutostartEntry)
{
    const QString program = QStringLiteral("/opt/My Apps/bin/tessivar");
    const QString path = autostartFilePath();
    EXPECT_EQ(path, QString(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                            QStringLiteral("/autostart/com.pelvaro.Tessivar.desktop")));
    EXPECT_FALSE(isLaunchedAtLogin(program));

    ASSERT_TRUE(setLaunchedAtLogin(true, program));
    const QString text = readAll(path);
    EXPECT_EQ(desktopEntryValue(text, QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(desktopExecProgram(desktopEntryValue(text, QStringLiteral("Exec"))), program);
    EXPECT_TRUE(isLaunchedAtLogin(program));
    // The path must match exactly.
    EXPECT_FALSE(isLaunchedAtLogin(QStringLiteral("/opt/My Apps/bin/tessivar2")));

    ASSERT_TRUE(setLaunchedAtLogin(false, program));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(isLaunchedAtLogin(program));
    EXPECT_TRUE(setLaunchedAtLogin(false, program)); // nothing to remove
}

TEST(DesktopEntry, AnotherCopysOrAHiddenEntryIsNotOurs)
{
    const QString path = autostartFilePath();
    ASSERT_TRUE(writeAll(path, "[Desktop Entry]\nType=Application\nExec=/usr/bin/tessivar\n"));
    EXPECT_FALSE(isLaunchedAtLogin(QStringLiteral("/opt/tessivar/bin/tessivar")));
    ASSERT_TRUE(setLaunchedAtLogin(false, QStringLiteral("/opt/tessivar/bin/tessivar")));
    EXPECT_TRUE(QFileInfo::exists(path)) << "the other copy's entry stays";

    ASSERT_TRUE(writeAll(path, "[Desktop Entry]\nExec=/usr/bin/tessivar\nHidden=true\n"));
    EXPECT_FALSE(isLaunchedAtLogin(QStringLiteral("/usr/bin/tessivar")));
    // Switching on replaces whatever was there.
    ASSERT_TRUE(setLaunchedAtLogin(true, QStringLiteral("/usr/bin/tessivar")));
    EXPECT_TRUE(isLaunchedAtLogin(QStringLiteral("/usr/bin/tessivar")));
}

TEST(DesktopEntry, AFailedWriteIsReported)
{
    // A folder where the entry should go cannot be replaced.
    ASSERT_TRUE(QDir().mkpath(autostartFilePath()));
    QString error;
    EXPECT_FALSE(setLaunchedAtLogin(true, QStringLiteral("/usr/bin/tessivar"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(DesktopEntry, InstallsTheDesktopFileOnlyWhenMissing)
{
    const QString target = userDesktopFilePath();
    EXPECT_EQ(target, QString(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                              QStringLiteral("/applications/com.pelvaro.Tessivar.desktop")));
    const QString program = QStringLiteral("/opt/My Apps/bin/tessivar");
    ASSERT_TRUE(installDesktopFileIfMissing(program));
    const QString text = readAll(target);
    EXPECT_EQ(desktopEntryValue(text, QStringLiteral("Exec")),
              QString(desktopExecArgument(program) + QStringLiteral(" %U")));
    const QStringList types =
        desktopEntryValue(text, QStringLiteral("MimeType")).split(u';', Qt::SkipEmptyParts);
    for (const char* type :
         {"x-scheme-handler/vovuzorad", "application/x-tessivar-journal", "application/x-tessivar-view",
          "application/x-tessivar-event", "application/x-tessivar-link", "application/x-tessivar-plugin"})
        EXPECT_TRUE(types.contains(QString::fromUtf8(type))) << type;
    // The Services action starts the same program.
    EXPECT_TRUE(text.contains(QString(QStringLiteral("Exec=") + desktopExecArgument(program) +
                                      QStringLiteral(" --record-pasteboard"))));

    ASSERT_TRUE(writeAll(target, "[Desktop Entry]\nExec=mine\n"));
    ASSERT_TRUE(installDesktopFileIfMissing(program));
    EXPECT_EQ(readAll(target), QStringLiteral("[Desktop Entry]\nExec=mine\n")) << "the user's own file stays";
}

} // namespace
