#include "Stroven/interface/NSView_ext.h"

#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/interface/NSScreen_ext.h"
#include "platform/pasteboard/Pasteboard.h"

#include <QDrag>
#include <QMetaObject>
#include <QPixmap>
#include <QWidget>

namespace stroven::NSView_ext {

namespace {

bool runDrag(QWidget* view, platform::Pasteboard& pasteboard, const QImage& icon)
{
    auto* drag = new QDrag(view);
    drag->setMimeData(pasteboard.releaseMimeData());
    if (!icon.isNull())
        drag->setPixmap(QPixmap::fromImage(icon));
    drag->setHotSpot(QPoint(0, 0));
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    return true;
}

} // namespace

QWidget* viewWithClass(const QWidget* self, const QMetaObject& cls)
{
    if (!self)
        return nullptr;
    for (QObject* child : self->children()) {
        if (!child->isWidgetType())
            continue;
        auto* w = static_cast<QWidget*>(child);
        if (w->metaObject()->inherits(&cls))
            return w;
        if (QWidget* found = viewWithClass(w, cls))
            return found;
    }
    return nullptr;
}

void toggeVisibility(QWidget* self, QObject* sender)
{
    Q_UNUSED(sender);
    if (self)
        self->setVisible(self->isHidden());
}

bool dragFilesFromRectSlideBackEvent(QWidget* self, const QStringList& files, const QRect& rect,
                                     bool slideBack, QMouseEvent* event)
{
    Q_UNUSED(rect);
    Q_UNUSED(slideBack);
    Q_UNUSED(event);
    if (!self || files.isEmpty())
        return false;
    platform::Pasteboard pasteboard;
    QVariantList items;
    for (const QString& f : files)
        items.append(f);
    NSPasteboard_ext::setFileList(pasteboard, items);
    return runDrag(self, pasteboard, file_icon(files.first()));
}

bool dragURLFromRectSlideBackEvent(QWidget* self, const std::optional<MYURLLink>& link, const QRect& rect,
                                   bool slideBack, QMouseEvent* event)
{
    Q_UNUSED(rect);
    Q_UNUSED(slideBack);
    Q_UNUSED(event);
    if (!self || !link)
        return false;
    platform::Pasteboard pasteboard;
    NSPasteboard_ext::setURLLink(pasteboard, *link);
    return runDrag(self, pasteboard, file_icon(QStringLiteral("x.taggroup")));
}

QPointF convertToScreenFromLocalPointRelativeToView(const QWidget* self, const QPointF& point,
                                                    const QWidget* view)
{
    const QWidget* from = view ? view : self;
    if (!from || !NSScreen_ext::currentScreenForMouseLocation())
        return QPointF();
    // Qt's global coordinates already have their origin at the top left.
    return from->mapToGlobal(point);
}

} // namespace stroven::NSView_ext
