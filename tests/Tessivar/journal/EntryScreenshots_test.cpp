#include "Tessivar/journal/EntryScreenshots.h"

#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/mymacros.h"
#include "platform/defaults/UserDefaults.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <thread>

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
    EXPECT_EQ(resize_image_rep2(windowPicture(120, 90), 300, 300).size(), QSize(120, 90));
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

namespace {

// White with bands of another colour: `top` rows at the top, `bottom` rows at the bottom.
QImage banded(int w, int h, int top, int bottom, QColor band = Qt::black)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    for (int y = 0; y < h; ++y)
        if (y < top || y >= h - bottom)
            for (int x = 0; x < w; ++x)
                image.setPixelColor(x, y, band);
    // Content: each row between the bands begins with a red pixel.
    for (int y = top; y < h - bottom; ++y)
        image.setPixelColor(0, y, Qt::red);
    return image;
}

QRect boxOf(const QImage& image)
{
    return guessCroppingBox(image, image.width(), image.height());
}

} // namespace

TEST(EntryScreenshots, CroppingBoxTrimsBandsOfSixRowsOrMore)
{
    // Top 10 rows one colour, bottom 3: the top only; (1000 - 1) / 101 = 9 rows.
    EXPECT_EQ(boxOf(banded(100, 80, 10, 3)), QRect(0, 9, 100, 71));
    // Bottom band alone: 1200 uniform pixels are 11 rows.
    EXPECT_EQ(boxOf(banded(100, 80, 0, 12)), QRect(0, 0, 100, 80 - 11));
    // Both under 6 rows: nothing trimmed.
    EXPECT_TRUE(boxOf(banded(100, 80, 5, 5)).isEmpty());
    // The whole upper half one colour is no top band.
    QImage half(100, 80, QImage::Format_ARGB32);
    half.fill(Qt::white);
    for (int y = 40; y < 80; ++y)
        half.setPixelColor(y, y, Qt::red);
    EXPECT_TRUE(boxOf(half).isEmpty());
    // Transparent pixels count as uniform whatever their colour.
    QImage clear = banded(100, 80, 10, 0);
    for (int y = 2; y < 4; ++y)
        for (int x = 0; x < 100; ++x)
            clear.setPixelColor(x, y, QColor(255, 255, 255, 0));
    EXPECT_EQ(boxOf(clear).top(), 9);
    // Degenerate images.
    EXPECT_TRUE(boxOf(QImage(1, 1, QImage::Format_ARGB32)).isEmpty());
    EXPECT_TRUE(boxOf(QImage()).isEmpty());
    EXPECT_TRUE(guessCroppingBox(QImage(), 10, 10).isEmpty());
}

TEST(EntryScreenshots, CropKeepsThePartInsideTheImage)
{
    const QImage part = crop_image_rep(windowPicture(100, 100), QRect(40, 40, 100, 100));
    EXPECT_EQ(part.size(), QSize(60, 60));
    EXPECT_EQ(part.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(crop_image_rep(windowPicture(10, 10), QRect(20, 20, 5, 5)).isNull());
}

TEST(EntryScreenshots, ThumbnailsOfFilesAndTheIconOtherwise)
{
    QTemporaryDir dir;
    const QString bandedPng = dir.filePath(QStringLiteral("banded.png"));
    ASSERT_TRUE(banded(100, 60, 10, 0).save(bandedPng));
    const QImage report = reportThumbnail(bandedPng);
    EXPECT_EQ(report.size(), QSize(100, 51));
    EXPECT_EQ(report.pixelColor(0, 0), QColor(Qt::black)); // the 10th band row stays
    EXPECT_EQ(reportThumbnail(QUrl::fromLocalFile(bandedPng).toString()).size(), QSize(100, 51));

    const QString big = dir.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(banded(2000, 1000, 0, 0).save(big));
    // Pages are made on a loading thread.
    QImage small;
    std::thread([&] { small = smallThumbnail(big); }).join();
    EXPECT_LE(small.width(), 768);
    EXPECT_EQ(small.width(), 2 * small.height());

    const QImage webIcon = stroven::file_icon(QStringLiteral("https://example.org/"));
    EXPECT_EQ(reportThumbnail(QStringLiteral("https://example.org/")), webIcon);
    const QString missing = dir.filePath(QStringLiteral("missing.png"));
    EXPECT_EQ(smallThumbnail(missing), stroven::file_icon(missing));
}

namespace {

quint32 crc32(const QByteArray& bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

TEST(EntryScreenshots, TheDesktopCacheStandsInForOtherKinds)
{
    QTemporaryDir dir;
    const QString doc = dir.filePath(QStringLiteral("letter.odt"));
    QFile file(doc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const QByteArray uri = QUrl::fromLocalFile(doc).toEncoded();
    const QString cached = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                           QStringLiteral("/thumbnails/large/") +
                           QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) +
                           QStringLiteral(".png");
    QDir().mkpath(QFileInfo(cached).absolutePath());
    QImage thumb(64, 32, QImage::Format_ARGB32);
    thumb.fill(Qt::green);
    // As the desktop's thumbnailers write it: a tEXt chunk right after the header (Qt's own writer
    // cannot write a key holding ':').
    const auto writeCache = [&](qint64 mtime) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(thumb.save(&buffer, "PNG"));
        const QByteArray body = "tEXtThumb::MTime" + QByteArray(1, '\0') + QByteArray::number(mtime);
        QByteArray chunk;
        QDataStream out(&chunk, QIODevice::WriteOnly);
        out << quint32(body.size() - 4);
        chunk += body;
        QDataStream(&chunk, QIODevice::Append) << quint32(crc32(body));
        png.insert(33, chunk); // signature 8 + IHDR 25
        QFile file(cached);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png);
    };
    const qint64 mtime = QFileInfo(doc).lastModified().toSecsSinceEpoch();
    writeCache(mtime);
    EXPECT_EQ(smallThumbnail(doc).size(), QSize(64, 32));
    // A thumbnail of an older state of the file is not used.
    writeCache(mtime - 10);
    EXPECT_EQ(smallThumbnail(doc), stroven::file_icon(doc));
}
