#include "platform/desktop/ScreenCaptureRunner.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

TEST(ScreenCaptureRunner, ArgumentsComeFromTheSettingsWithTheFileAsOneArgument)
{
    auto& defaults = UserDefaults::standard();
    const QString file = QStringLiteral("/tmp/a b; rm -rf x.png");
    EXPECT_EQ(ScreenCaptureRunner::program(), QStringLiteral("scrot"));
    EXPECT_EQ(ScreenCaptureRunner::argumentsFor(file),
              (QStringList{QStringLiteral("--select"), QStringLiteral("--overwrite"), file}));

    defaults.setObjectForKey(QStringLiteral("gnome-screenshot"), ScreenCaptureRunner::kProgramKey);
    defaults.setObjectForKey(QVariantList{QStringLiteral("-a"), QStringLiteral("-f"), QStringLiteral("%@")},
                             ScreenCaptureRunner::kArgumentsKey);
    EXPECT_EQ(ScreenCaptureRunner::program(), QStringLiteral("gnome-screenshot"));
    EXPECT_EQ(ScreenCaptureRunner::argumentsFor(file), (QStringList{QStringLiteral("-a"), QStringLiteral("-f"), file}));
    // Without a place for the file it goes last.
    defaults.setObjectForKey(QVariantList{QStringLiteral("-s")}, ScreenCaptureRunner::kArgumentsKey);
    EXPECT_EQ(ScreenCaptureRunner::argumentsFor(file), (QStringList{QStringLiteral("-s"), file}));
}

TEST(ScreenCaptureRunner, ReportsAMissingProgramAndAFailingOne)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    auto runner = ScreenCaptureRunner::create(ScreenCaptureRunner::Backend::Process);
    auto& defaults = UserDefaults::standard();

    defaults.setObjectForKey(QStringLiteral("no-such-capture-tool"), ScreenCaptureRunner::kProgramKey);
    ScreenCaptureRunner::Result r = runner->capture(file);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("\"no-such-capture-tool\" is installed"))) << r.error.toStdString();

    defaults.setObjectForKey(QStringLiteral("false"), ScreenCaptureRunner::kProgramKey);
    r = runner->capture(file);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("ended with status 1")));

    // A program that ends well but writes nothing (the user pressed Escape) made no image.
    defaults.setObjectForKey(QStringLiteral("true"), ScreenCaptureRunner::kProgramKey);
    r = runner->capture(file);
    EXPECT_FALSE(r.ok);

    // touch writes the file it is given: the whole path arrives as one argument, blanks and all.
    const QString odd = dir.filePath(QStringLiteral("a b;c.png"));
    defaults.setObjectForKey(QStringLiteral("touch"), ScreenCaptureRunner::kProgramKey);
    defaults.setObjectForKey(QVariantList{QStringLiteral("%@")}, ScreenCaptureRunner::kArgumentsKey);
    r = runner->capture(odd);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(QFileInfo(odd).isFile());
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("a"))).exists());
}
