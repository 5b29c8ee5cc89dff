#include "platform/workspace/Thumbnailer.h"

#include "platform/workspace/MimeTypes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform::workspace {

namespace {

constexpr int kPdfTimeoutMs = 15000;

QImage readImage(const QString& path, const QSize& maxSize)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return QImage();
    const QSize natural = reader.size();
    if (natural.isValid() && (natural.width() > maxSize.width() || natural.height() > maxSize.height()))
        reader.setScaledSize(natural.scaled(maxSize, Qt::KeepAspectRatio));
    QImage img = reader.read();
    // Readers that cannot scale while reading (and those that know no size beforehand).
    if (!img.isNull() && (img.width() > maxSize.width() || img.height() > maxSize.height()))
        img = img.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

QImage renderPdf(const QString& path, const QSize& maxSize)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return QImage();
    QProcess p;
    // Without an output name the page comes as PNG on standard output.
    p.start(tool, {QStringLiteral("-png"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                   QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-scale-to"),
                   QString::number(qMax(maxSize.width(), maxSize.height())), QStringLiteral("--"),
                   QFileInfo(path).absoluteFilePath()});
    p.closeWriteChannel();
    if (!p.waitForFinished(kPdfTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        return QImage();
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QImage();
    QImage img = QImage::fromData(p.readAllStandardOutput(), "PNG");
    if (!img.isNull() && (img.width() > maxSize.width() || img.height() > maxSize.height()))
        img = img.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return img;
}

} // namespace

QImage Thumbnailer::thumbnail(const QString& path, const QSize& maxSize)
{
    const QFileInfo fi(path);
    if (!fi.isFile() || !fi.isReadable() || maxSize.isEmpty())
        return QImage();
    const QString mime = MimeTypes::forFile(path);
    if (MimeTypes::inherits(mime, QStringLiteral("application/pdf")))
        return renderPdf(path, maxSize);
    if (mime.startsWith(QLatin1String("image/")))
        return readImage(path, maxSize);
    return QImage();
}

QImage Thumbnailer::cachedThumbnail(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.isFile())
        return QImage();
    const QByteArray uri = QUrl::fromLocalFile(fi.absoluteFilePath()).toEncoded();
    const QString name =
        QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + QStringLiteral(".png");
    const QString mtime = QString::number(fi.lastModified().toSecsSinceEpoch());
    const QDir cache(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                     QStringLiteral("/thumbnails"));
    for (const char* size : {"x-large", "large"}) {
        QImageReader reader(cache.filePath(QLatin1String(size) + QLatin1Char('/') + name), "PNG");
        // The text chunks may follow the pixels, so they are read with them.
        const QImage img = reader.read();
        // A thumbnail of an older state of the file is stale.
        if (!img.isNull() && img.text(QStringLiteral("Thumb::MTime")) == mtime)
            return img;
    }
    return QImage();
}

} // namespace platform::workspace
