#include "Stroven/interface/NSImage_ext.h"

#include <gtest/gtest.h>

using namespace stroven::NSImage_ext;

namespace {

QImage picture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::green);
    img.setPixelColor(w - 1, h - 1, Qt::red);
    return img;
}

} // namespace

TEST(NSImage_ext, ResizesOnlyDownwards)
{
    const QImage img = picture(400, 200);
    struct Case
    {
        QSize wanted;
        bool lock, byWidth;
        QSize expected;
        bool itself;
    };
    const Case cases[] = {
        {{100, 100}, true, true, {100, 50}, false},    {{100, 100}, true, false, {200, 100}, false},
        {{100, 100}, false, false, {100, 100}, false}, {{500, 100}, true, true, {400, 200}, true},
        {{100, 200}, true, true, {400, 200}, true},
    };
    for (const Case& c : cases) {
        const QImage out =
            imageResizedToSizeLockAspectRatioLockAspectRatioByWidth(img, c.wanted, c.lock, c.byWidth);
        EXPECT_EQ(out.size(), c.expected);
        EXPECT_EQ(out.cacheKey() == img.cacheKey(), c.itself);
    }
    EXPECT_TRUE(
        imageResizedToSizeLockAspectRatioLockAspectRatioByWidth(QImage(), {1, 1}, true, true).isNull());
}

TEST(NSImage_ext, CropsToThePartInsideTheImage)
{
    const QImage img = picture(40, 20);
    struct Case
    {
        QRect rect;
        QSize expected; // empty: a null image
    };
    const Case cases[] = {
        {{0, 0, 40, 20}, {40, 20}}, {{10, 5, 10, 5}, {10, 5}}, {{30, 10, 50, 50}, {10, 10}},
        {{-5, -5, 10, 10}, {5, 5}}, {{50, 50, 10, 10}, {}},    {{0, 0, 0, 0}, {}},
    };
    for (const Case& c : cases) {
        const QImage out = imageCroppedToFitRectangle(img, c.rect);
        EXPECT_EQ(out.isNull(), c.expected.isEmpty()) << c.rect.x();
        if (!out.isNull())
            EXPECT_EQ(out.size(), c.expected);
    }
    // Pixel coordinates from the top left: the red corner pixel stays the corner of a crop.
    EXPECT_EQ(imageCroppedToFitRectangle(img, {30, 10, 50, 50}).pixelColor(9, 9), QColor(Qt::red));
    EXPECT_TRUE(imageCroppedToFitRectangle(QImage(), {0, 0, 5, 5}).isNull());

    EXPECT_EQ(bitmapImageRepresentation(img).format(), QImage::Format_ARGB32_Premultiplied);
    const QImage argb = img.convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(bitmapImageRepresentation(argb).cacheKey(), argb.cacheKey());
    EXPECT_TRUE(CGImage(QImage()).isNull());
}
