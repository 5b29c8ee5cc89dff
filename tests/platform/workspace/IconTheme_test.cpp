#include "platform/workspace/IconTheme.h"

#include "WorkspaceTestFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace platform::workspace;
using namespace tessivar::test;

namespace {

QString iconsDir()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + t("/icons");
}

QString writeIcon(const char* relative, int size)
{
    return writeImage(iconsDir() + QLatin1Char('/') + t(relative), {size, size}, Qt::red);
}

class IconThemeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        writeFile(iconsDir() + t("/TestTheme/index.theme"),
                  "[Icon Theme]\nName=Test\nInherits=ParentTheme\n"
                  "Directories=16x16/mimetypes,48x48/mimetypes,48x48@2/mimetypes\n"
                  "[16x16/mimetypes]\nSize=16\nType=Threshold\n"
                  "[48x48/mimetypes]\nSize=48\nType=Fixed\n"
                  "[48x48@2/mimetypes]\nSize=48\nScale=2\nType=Fixed\n");
        writeFile(iconsDir() + t("/ParentTheme/index.theme"),
                  "[Icon Theme]\nName=Parent\nDirectories=32x32/mimetypes\n[32x32/mimetypes]\nSize=32\n");
        small = writeIcon("TestTheme/16x16/mimetypes/application-pdf.png", 16);
        large = writeIcon("TestTheme/48x48/mimetypes/application-pdf.png", 48);
        writeIcon("TestTheme/48x48@2/mimetypes/image-png.png", 96);
        inherited = writeIcon("ParentTheme/32x32/mimetypes/x-office-document.png", 32);
        IconTheme::setThemeName(t("TestTheme"));
    }

    QString small, large, inherited;
};

} // namespace

TEST_F(IconThemeTest, NearestSizeThenInheritedThemes)
{
    EXPECT_EQ(IconTheme::lookup({t("application-pdf")}, 48), large);
    EXPECT_EQ(IconTheme::lookup({t("application-pdf")}, 17), small) << "within the threshold";
    EXPECT_EQ(IconTheme::lookup({t("application-pdf")}, 24), small) << "nearer than 48";
    EXPECT_EQ(IconTheme::lookup({t("application-pdf")}, 256), large);
    EXPECT_EQ(IconTheme::lookup({t("no-such-icon"), t("x-office-document")}, 48), inherited);
    EXPECT_TRUE(IconTheme::lookup({t("image-png-only-at-scale-2")}, 48).isNull());
    EXPECT_TRUE(IconTheme::lookup({t("no-such-icon")}, 48).isNull());

    const QImage img = IconTheme::image({t("application-pdf")}, 64);
    EXPECT_EQ(img.size(), QSize(64, 64));
    EXPECT_TRUE(IconTheme::image({t("no-such-icon")}, 64).isNull());
}

TEST(IconTheme, BuiltInImagesStandInForAMissingTheme)
{
    for (bool folder : {false, true}) {
        const QImage img = IconTheme::builtInImage(folder, 32);
        EXPECT_EQ(img.size(), QSize(32, 32));
        EXPECT_GT(qAlpha(img.pixel(16, 16)), 0) << "an image, not an empty tile";
    }
    EXPECT_NE(IconTheme::builtInImage(true, 64), IconTheme::builtInImage(false, 64));
}
