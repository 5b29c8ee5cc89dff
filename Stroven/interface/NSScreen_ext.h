#pragma once
// Screens: the one under the mouse, and points flipped between bottom-left and top-left origins.

#include <QPointF>

class QScreen;

namespace stroven::NSScreen_ext {

// The first screen whose geometry holds the mouse; nullptr when none does.
QScreen* currentScreenForMouseLocation();
// x unchanged, y = the screen's height minus y.
QPointF flipPoint(const QScreen* self, const QPointF& point);
// x = | |origin x| - |x| |, y = y - origin y, each in single precision.
QPointF convertPointToScreenCoordinates(const QScreen* self, const QPointF& point);

} // namespace stroven::NSScreen_ext
