#include "Stroven/interface/NSScreen_ext.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace stroven::NSScreen_ext {

QScreen* currentScreenForMouseLocation()
{
    const QPoint mouse = QCursor::pos();
    for (QScreen* s : QGuiApplication::screens())
        if (s->geometry().contains(mouse))
            return s;
    return nullptr;
}

QPointF flipPoint(const QScreen* self, const QPointF& point)
{
    return QPointF(point.x(), self->geometry().height() - point.y());
}

QPointF convertPointToScreenCoordinates(const QScreen* self, const QPointF& point)
{
    const QRect frame = self->geometry();
    const float x = std::fabs(std::fabs(float(frame.x())) - std::fabs(float(point.x())));
    const float y = float(point.y()) - float(frame.y());
    return QPointF(x, y);
}

} // namespace stroven::NSScreen_ext
