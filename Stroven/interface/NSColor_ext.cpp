#include "Stroven/interface/NSColor_ext.h"

namespace stroven::NSColor_ext {

namespace {

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

int readPair(QStringView pair)
{
    int value = 0;
    for (QChar c : pair) {
        const int d = hexDigit(c);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return value;
}

QString pair(double component)
{
    return QStringLiteral("%1").arg(int(component * 255.0), 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QColor colorWithHexString(const QString& text)
{
    QString hex = text;
    hex.remove(u'#');
    if (hex.size() == 3) {
        QString doubled;
        for (QChar c : hex)
            doubled.append(c).append(c);
        hex = doubled;
    }
    if (hex.size() == 6)
        hex.append(QStringLiteral("ff"));
    if (hex.size() < 8)
        return QColor();
    const QStringView v(hex);
    return QColor::fromRgbF(float(readPair(v.mid(0, 2)) / 255.0), float(readPair(v.mid(2, 2)) / 255.0),
                            float(readPair(v.mid(4, 2)) / 255.0), float(readPair(v.mid(6, 2)) / 255.0));
}

QString hexString(const QColor& self)
{
    const QColor c = self.toRgb();
    return u'#' + pair(c.redF()) + pair(c.greenF()) + pair(c.blueF());
}

QString hexStringWithAlpha(const QColor& self)
{
    const QColor c = self.toRgb();
    return hexString(c) + pair(c.alphaF());
}

} // namespace stroven::NSColor_ext
