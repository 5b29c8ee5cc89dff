#include "Tessivar/journal/EntryScreenshots.h"

#include "Stroven/foundation/mymacros.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

QImage windowPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 50 && y < h; ++y)
        for (int x = 0; x < 50 && x < w; ++x)
            image.setPixelColor(x, y, Qt::red); // the top-left corner is red
    return image;
}

} // namespace

TEST(EntryScreenshots, SquareOfTheCornerOrTheWholeWindowScaled)
{
    QTemporaryDir support;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setDoubleForKey(300, QStringLiteral("DEFAULT_PREVIEW_SIZE"));
    defaults.setDoubleForKey(0.25, QStringLiteral("DEFAULT_PREVIEW_RATIO"));
    const QString recid = QStringLiteral("ABCDEF12-3456");

    const QString path = writeEntryScreenShot(windowPicture(1000, 800), recid, false, support.path());
    EXPECT_EQ(path, QDir(support.path()).filePath(QStringLiteral("Images/%1/%2.jpg").arg(stroven::mk_partition_key(recid), recid)));
    QImage written(path);
    EXPECT_EQ(written.size(), QSize(300, 300));
    EXPECT_GT(written.pixelColor(10, 10).red(), 200);
    EXPECT_GT(written.pixelColor(200, 200).blue(), 200);

    EXPECT_EQ(writeEntryScreenShot(windowPicture(1000, 800), recid, true, support.path()), path);
    EXPECT_EQ(QImage(path).size(), QSize(250, 200));

    // Too small a window leaves the earlier picture in place.
    EXPECT_TRUE(writeEntryScreenShot(windowPicture(400, 19), recid, false, support.path()).isEmpty());
    EXPECT_EQ(QImage(path).size(), QSize(250, 200));
    // No support folder, no window: nothing.
    EXPECT_TRUE(writeEntryScreenShot(windowPicture(400, 400), recid, false, QString()).isEmpty());
    EXPECT_TRUE(recordScreenShotOfWindow(0, recid, false, support.path()).isEmpty());
    EXPECT_TRUE(recordScreenShotOfWindow(-1, recid, false, support.path()).isEmpty());
    // A window smaller than the square is kept at its own size.
    EXPECT_EQ(resizeImageRepTopLeft(windowPicture(120, 90), 300, 300).size(), QSize(120, 90));
}

TEST(EntryScreenshots, AFailedWriteIsIgnored)
{
    // The images folder cannot be made under a file.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("support")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_TRUE(writeEntryScreenShot(windowPicture(400, 400), QStringLiteral("R1"), false, blocker.fileName()).isEmpty());
}
