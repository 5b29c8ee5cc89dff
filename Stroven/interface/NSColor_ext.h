#pragma once
// Colours as hexadecimal text: "#rgb", "#rrggbb" (opaque) and "#rrggbbaa"; every "#" is ignored.

#include <QColor>
#include <QString>

namespace stroven::NSColor_ext {

// An invalid colour when fewer than 8 characters remain after the short forms are expanded. Each
// pair is read as hexadecimal up to its first other character ("1z" is 1, "zz" 0); characters after
// the eighth are ignored.
QColor colorWithHexString(const QString& text);
// "#RRGGBB" with each component times 255, truncated; a colour that is not RGB is converted first.
QString hexString(const QColor& self);
QString hexStringWithAlpha(const QColor& self);

} // namespace stroven::NSColor_ext
