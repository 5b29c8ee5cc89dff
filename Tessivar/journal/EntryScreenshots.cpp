#include "Tessivar/journal/EntryScreenshots.h"

#include "Stroven/foundation/WindowCapture.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/mymacros.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/AtomicWrite.h"
#include "platform/workspace/Thumbnailer.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QUrl>

#include <cmath>

namespace tessivar {

int getFrontMostWindowID()
{
    return stroven::frontmost_window_id();
}

QImage takeScreenShotOfWindowID(int windowId)
{
    return stroven::take_window_screenshot(windowId);
}

QImage resize_image_rep2(const QImage& image, double width, double height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};
    const int w = std::min(image.width(), int(std::ceil(width)));
    const int h = std::min(image.height(), int(std::ceil(height)));
    return image.copy(0, 0, w, h);
}

QImage crop_image_rep(const QImage& image, const QRect& rect)
{
    if (image.isNull())
        return {};
    const QRect part = rect.intersected(image.rect());
    return part.isEmpty() ? QImage() : image.copy(part);
}

namespace {

constexpr int kSmallThumbnailSide = 768; // 512 at the scale 1.5
constexpr int kReportThumbnailSide = 1500;
constexpr int kMinimumBand = 6;

// The item's picture, or a null image when only its icon could stand for it.
QImage contentPicture(const QString& text, int side)
{
    QString path;
    if (text.startsWith(QLatin1Char('/'))) {
        path = text;
    } else {
        const QUrl url(text);
        if (url.isLocalFile())
            path = url.toLocalFile();
    }
    if (path.isEmpty())
        return {};
    namespace ws = platform::workspace;
    QImage picture = ws::Thumbnailer::thumbnail(path, QSize(side, side));
    if (picture.isNull())
        picture = ws::Thumbnailer::cachedThumbnail(path);
    if (!picture.isNull() && (picture.width() > side || picture.height() > side))
        picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

// Rows of uniform pixels passed before the first one that differs; 0 when none differs before `end`.
int uniformRows(const quint32* pixels, qsizetype from, qsizetype end, qsizetype step, int width)
{
    const quint32 reference = pixels[from];
    qsizetype uniform = 0;
    for (qsizetype i = from; i != end; i += step) {
        if (pixels[i] != reference && pixels[i] != 0)
            return uniform == 0 ? 0 : int((uniform - 1) / (width + 1));
        ++uniform;
    }
    return 0;
}

} // namespace

QImage smallThumbnail(const QString& pathOrUrl)
{
    const QImage picture = contentPicture(pathOrUrl, kSmallThumbnailSide);
    return picture.isNull() ? stroven::file_icon(pathOrUrl) : picture;
}

QImage reportThumbnail(const QString& pathOrUrl)
{
    const QImage picture = contentPicture(pathOrUrl, kReportThumbnailSide);
    if (picture.isNull())
        return stroven::file_icon(pathOrUrl);
    const QRect box = guessCroppingBox(picture, picture.width(), picture.height());
    return box.height() > 0 ? crop_image_rep(picture, box) : picture;
}

QRect guessCroppingBox(const QImage& image, int width, int height)
{
    if (image.isNull() || width <= 0 || height <= 0 || image.width() < width || image.height() < height)
        return {};
    // Premultiplied, every fully transparent pixel is 0 whatever its colour.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (argb.width() != width || argb.height() != height)
        argb = argb.copy(0, 0, width, height);
    const auto* pixels = reinterpret_cast<const quint32*>(argb.constBits());
    const qsizetype n = qsizetype(width) * height;
    if (n < 2)
        return {};
    int top = uniformRows(pixels, 0, n / 2, 1, width);
    int bottom = uniformRows(pixels, n - 1, 0, -1, width);
    if (top < kMinimumBand && bottom < kMinimumBand)
        return {};
    if (top < kMinimumBand)
        top = 0;
    if (bottom < kMinimumBand)
        bottom = 0;
    return QRect(0, top, width, height - top - bottom);
}

QString recordScreenShotOfWindow(int windowId, const QString& recid, bool full, const QString& supportFolder)
{
    if (windowId == 0 || supportFolder.isEmpty() || recid.isEmpty())
        return {};
    return writeEntryScreenShot(windowId > 0 ? takeScreenShotOfWindowID(windowId) : QImage(), recid, full,
                                supportFolder);
}

QString writeEntryScreenShot(const QImage& shot, const QString& recid, bool full, const QString& supportFolder)
{
    auto& defaults = platform::UserDefaults::standard();
    const float ratio = float(defaults.doubleForKey(QStringLiteral("DEFAULT_PREVIEW_RATIO")));
    const float side = float(defaults.doubleForKey(QStringLiteral("DEFAULT_PREVIEW_SIZE")));
    if (supportFolder.isEmpty() || recid.isEmpty() || shot.isNull() || shot.width() < 20 || shot.height() < 20)
        return {};
    const QImage image = full ? stroven::resize_image_rep(shot, shot.width() * ratio, shot.height() * ratio)
                              : resize_image_rep2(shot, side, side);
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG"))
        return {};
    const QString folder = QDir(supportFolder).filePath(
        QString(QStringLiteral("Images/") + stroven::mk_partition_key(recid)));
    if (!QDir().mkpath(folder))
        return {};
    const QString path = QDir(folder).filePath(QString(recid + QStringLiteral(".jpg")));
    // A failed write leaves the entry as it was.
    return platform::writeFileAtomically(path, bytes) ? path : QString();
}

QString recordScreenShot(const QString& /*appId*/, const QString& recid, bool full, const QString& supportFolder)
{
    return recordScreenShotOfWindow(getFrontMostWindowID(), recid, full, supportFolder);
}

} // namespace tessivar
