#include "Stroven/interface/NSColor_ext.h"

#include <gtest/gtest.h>

using namespace stroven::NSColor_ext;

TEST(NSColor_ext, ReadsHexTexts)
{
    struct Case
    {
        const char* text;
        QRgb rgba; // 0 with valid false: no colour
        bool valid = true;
    };
    const Case cases[] = {
        {"#f80", qRgba(0xff, 0x88, 0x00, 0xff)},
        {"ff8800ff", qRgba(0xff, 0x88, 0x00, 0xff)},
        {"#FF8800", qRgba(0xff, 0x88, 0x00, 0xff)},
        {"#ff#88#00", qRgba(0xff, 0x88, 0x00, 0xff)},
        {"ff880080", qRgba(0xff, 0x88, 0x00, 0x80)},
        {"ff880080ab", qRgba(0xff, 0x88, 0x00, 0x80)},
        {"1zzz0000", qRgba(0x01, 0x00, 0x00, 0x00)},
        {"", 0, false},
        {"#", 0, false},
        {"f", 0, false},
        {"ff", 0, false},
        {"ffff", 0, false},
        {"fffff", 0, false},
        {"fffffff", 0, false},
    };
    for (const Case& c : cases) {
        const QColor color = colorWithHexString(QString::fromLatin1(c.text));
        EXPECT_EQ(color.isValid(), c.valid) << c.text;
        if (c.valid)
            EXPECT_EQ(color.rgba(), c.rgba) << c.text;
    }
}

TEST(NSColor_ext, WritesHexTexts)
{
    const QColor orange = QColor::fromRgbF(1.0f, 0.5f, 0.0f, 0.25f);
    EXPECT_EQ(hexString(orange), QStringLiteral("#FF7F00"));
    EXPECT_EQ(hexStringWithAlpha(orange), QStringLiteral("#FF7F003F"));
    EXPECT_EQ(hexString(QColor(Qt::red)), QStringLiteral("#FF0000"));
    // Not RGB: converted first.
    EXPECT_EQ(hexString(QColor::fromHsvF(0.0f, 1.0f, 1.0f)), QStringLiteral("#FF0000"));
    EXPECT_EQ(hexString(QColor::fromCmykF(0.0f, 0.0f, 0.0f, 0.0f)), QStringLiteral("#FFFFFF"));
}
