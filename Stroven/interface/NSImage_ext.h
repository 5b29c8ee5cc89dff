#pragma once
// Image conversions. Images are QImage values; a null image stands for no image.

#include <QImage>
#include <QRect>
#include <QSize>

namespace stroven::NSImage_ext {

// The image as drawn (ARGB, premultiplied); null for a null image.
QImage CGImage(const QImage& self);
// The image when it is already a 32-bit bitmap, else its drawn form.
QImage bitmapImageRepresentation(const QImage& self);
// The part of the rectangle (pixels, origin top left) that lies inside the image; a null image when
// nothing of it does.
QImage imageCroppedToFitRectangle(const QImage& self, const QRect& rect);
// Only shrinks: when the wanted height or width is not below the image's, the image itself. With the
// aspect ratio locked, the height follows the width (by width) or the width the height.
QImage imageResizedToSizeLockAspectRatioLockAspectRatioByWidth(const QImage& self, const QSize& size,
                                                               bool lockAspectRatio, bool byWidth);

} // namespace stroven::NSImage_ext
