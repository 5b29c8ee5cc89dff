#include "Tessivar/journal/EntryScreenshots.h"

#include "Stroven/foundation/WindowCapture.h"
#include "Stroven/foundation/mymacros.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/files/AtomicWrite.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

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

QImage resizeImageRepTopLeft(const QImage& image, double width, double height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};
    const int w = std::min(image.width(), int(std::ceil(width)));
    const int h = std::min(image.height(), int(std::ceil(height)));
    return image.copy(0, 0, w, h);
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
                              : resizeImageRepTopLeft(shot, side, side);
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
