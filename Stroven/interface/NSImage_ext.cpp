#include "Stroven/interface/NSImage_ext.h"

#include <QPainter>

namespace stroven::NSImage_ext {

QImage CGImage(const QImage& self)
{
    if (self.isNull())
        return QImage();
    return self.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage bitmapImageRepresentation(const QImage& self)
{
    switch (self.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return self;
    default:
        return CGImage(self);
    }
}

QImage imageCroppedToFitRectangle(const QImage& self, const QRect& rect)
{
    const QImage drawn = CGImage(self);
    const QRect inside = rect.normalized().intersected(drawn.rect());
    if (drawn.isNull() || inside.isEmpty())
        return QImage();
    return drawn.copy(inside);
}

QImage imageResizedToSizeLockAspectRatioLockAspectRatioByWidth(const QImage& self, const QSize& size,
                                                               bool lockAspectRatio, bool byWidth)
{
    if (self.isNull() || size.height() >= self.height() || size.width() >= self.width())
        return self;
    QSize target = size;
    if (lockAspectRatio) {
        const double ratio = double(self.width()) / double(self.height());
        if (byWidth)
            target.setHeight(int(size.width() / ratio));
        else
            target.setWidth(int(size.height() * ratio));
    }
    if (target.isEmpty())
        return self;
    QImage out(target, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawImage(QRect(QPoint(0, 0), target), self);
    return out;
}

} // namespace stroven::NSImage_ext
