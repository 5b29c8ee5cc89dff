#pragma once
// View look-ups, visibility, drags of files and links, and screen positions.

#include "Stroven/foundation/MYURLLink.h"

#include <QPointF>
#include <QRect>
#include <QStringList>

#include <optional>

class QMetaObject;
class QMouseEvent;
class QObject;
class QWidget;

namespace stroven::NSView_ext {

// Depth first in child order: each child is tested before its own children are searched, and the
// first match anywhere wins. The receiver itself is never tested.
QWidget* viewWithClass(const QWidget* self, const QMetaObject& cls);
template <typename T> T* viewWithClass(const QWidget* self)
{
    return static_cast<T*>(viewWithClass(self, T::staticMetaObject));
}

void toggeVisibility(QWidget* self, QObject* sender);

// Drags the files (or the link) from the view with the files' icon; false when there is nothing to
// drag. The rectangle, the slide-back choice and the event play no part on this desktop.
bool dragFilesFromRectSlideBackEvent(QWidget* self, const QStringList& files, const QRect& rect,
                                     bool slideBack, QMouseEvent* event);
bool dragURLFromRectSlideBackEvent(QWidget* self, const std::optional<MYURLLink>& link, const QRect& rect,
                                   bool slideBack, QMouseEvent* event);

// The point of `view` (the receiver when null) as a top-left-origin screen position; the zero point
// when no screen is under the mouse.
QPointF convertToScreenFromLocalPointRelativeToView(const QWidget* self, const QPointF& point,
                                                    const QWidget* view);

} // namespace stroven::NSView_ext
