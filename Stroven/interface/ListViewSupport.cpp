#include "Stroven/interface/ListViewSupport_p.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/interface/MYCollectionView.h"
#include "Stroven/interface/MYOutlineView.h"
#include "Stroven/interface/MYQuickLookController.h"
#include "Stroven/interface/MYTableView.h"
#include "Stroven/services/MYApplicationDelegate.h"
#include "platform/events/MethodInvoker.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QTimer>

namespace stroven::detail {

namespace {

QPixmap removalPicture()
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(90, 90, 90), 2));
    painter.setBrush(QColor(235, 235, 235, 220));
    painter.drawEllipse(QRectF(3, 3, 26, 26));
    painter.drawLine(QPointF(11, 11), QPointF(21, 21));
    painter.drawLine(QPointF(21, 11), QPointF(11, 21));
    return p;
}

} // namespace

ListDragActions listDragActions(int outsideMask)
{
    ListDragActions out;
    out.actions = dropActionsForMask(outsideMask);
    for (Qt::DropAction a : {Qt::CopyAction, Qt::LinkAction, Qt::MoveAction})
        if (out.actions & a) {
            out.defaultAction = a;
            break;
        }
    return out;
}

Qt::DropAction execListDrag(QDrag* drag, int outsideMask, const std::function<void(const QPoint&)>& moved)
{
    QTimer follow;
    follow.setInterval(30);
    QObject::connect(&follow, &QTimer::timeout, drag, [&moved] { moved(QCursor::pos()); });
    follow.start();
    const ListDragActions actions = listDragActions(outsideMask);
    const Qt::DropAction done = drag->exec(actions.actions, actions.defaultAction);
    follow.stop();
    return done;
}

void acceptListDrops(QAbstractScrollArea* view)
{
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
}

void setDragPicture(QDrag* drag, QWidget* viewport, const QRect& area)
{
    const QRect shown = area & viewport->rect();
    if (shown.isEmpty())
        return;
    const QPixmap image = viewport->grab(shown);
    QPixmap faded(image.size());
    faded.fill(Qt::transparent);
    QPainter p(&faded);
    p.setOpacity(0.7);
    p.drawPixmap(0, 0, image);
    p.end();
    drag->setPixmap(faded);
    drag->setHotSpot(viewport->mapFromGlobal(QCursor::pos()) - shown.topLeft());
}

void setRemovalCursor(QDrag* drag, bool removes)
{
    if (drag)
        drag->setDragCursor(removes ? removalPicture() : QPixmap(), Qt::IgnoreAction);
}

void showRemovalEffect(const QPoint& screenPoint)
{
    auto* picture = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    picture->setAttribute(Qt::WA_TranslucentBackground);
    picture->setAttribute(Qt::WA_DeleteOnClose);
    picture->setAttribute(Qt::WA_ShowWithoutActivating);
    picture->setPixmap(removalPicture());
    picture->resize(32, 32);
    picture->move(screenPoint - QPoint(16, 16));
    picture->show();
    auto* fade = new QPropertyAnimation(picture, "windowOpacity", picture);
    fade->setDuration(300);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    QObject::connect(fade, &QPropertyAnimation::finished, picture, &QWidget::close);
    fade->start();
}

bool outsideWindow(const QWidget* view, const QPoint& screenPoint)
{
    return !view->window()->frameGeometry().contains(screenPoint);
}

bool inRemovalBand(const QWidget* view, const QPoint& screenPoint, int band)
{
    const QRect frame = view->window()->frameGeometry();
    return !frame.contains(screenPoint) && frame.adjusted(-band, -band, band, band).contains(screenPoint);
}

Qt::DropAction dropActionFor(const QDropEvent* event, int mask)
{
    // A drag from one of our lists is not held to the actions Qt carries for drops outside; Qt then
    // reports its default action for an action it does not carry.
    Qt::DropActions allowed = dropActionsForMask(mask);
    if (!isListView(event->source()))
        allowed &= event->possibleActions();
    if (allowed & event->proposedAction())
        return event->proposedAction();
    for (Qt::DropAction a : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction})
        if (allowed & a)
            return a;
    return Qt::IgnoreAction;
}

bool isListView(QObject* source)
{
    return qobject_cast<MYTableView*>(source) || qobject_cast<MYOutlineView*>(source) ||
           qobject_cast<MYCollectionView*>(source);
}

int localMaskOfSource(QObject* source)
{
    if (auto* table = qobject_cast<MYTableView*>(source))
        return table->draggingSourceOperationMaskForLocal(true);
    if (auto* outline = qobject_cast<MYOutlineView*>(source))
        return outline->draggingSourceOperationMaskForLocal(true);
    if (auto* collection = qobject_cast<MYCollectionView*>(source))
        return collection->draggingSourceOperationMaskForLocal(true);
    return DragOperation::Every;
}

bool carriesType(const QDropEvent* event, const QStringList& types)
{
    return !platform::Pasteboard(event->mimeData()).availableTypeFromArray(types).isNull();
}

int offeredMaskFor(QObject* source, Qt::DropActions possibleActions)
{
    if (isListView(source))
        return localMaskOfSource(source);
    return maskForDropActions(possibleActions);
}

int offeredMask(const QDropEvent* event)
{
    return offeredMaskFor(event->source(), event->possibleActions());
}

bool enterListDrag(QWidget* view, QDragEnterEvent* event, bool enabled, const QStringList& types)
{
    const bool taken = enabled &&
                       !(event->source() && localMaskOfSource(event->source()) == DragOperation::None) &&
                       carriesType(event, types);
    internal_drag_and_drop = taken && event->source() != view;
    if (taken)
        event->acceptProposedAction();
    else
        event->ignore();
    return taken;
}

bool answerDragMove(QDragMoveEvent* event, int mask)
{
    const Qt::DropAction action = dropActionFor(event, mask);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return false;
    }
    event->setDropAction(action);
    event->accept();
    return true;
}

void answerDrop(QDropEvent* event, int mask, const std::function<bool(const DraggingInfo&)>& accept)
{
    const Qt::DropAction action = dropActionFor(event, mask);
    if (action == Qt::IgnoreAction || !accept(DraggingInfo::make(event->source(), event->mimeData(), mask))) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

QObject* serviceRequestor(QObject* view, MYDragController* dataSource, const QString& sendType)
{
    return dataSource && dataSource->registeredServiceTypes().contains(sendType) ? view : nullptr;
}

bool writeSelectionForService(MYDragController* dataSource, const QVariantList& selected,
                              platform::Pasteboard& pasteboard, const QStringList& types)
{
    if (!dataSource || selected.isEmpty() || types.isEmpty() ||
        !dataSource->registeredServiceTypes().contains(types.first()))
        return false;
    return dataSource->writeObjectsToService(selected, pasteboard);
}

void togglePreviewPanelFor(QObject* view)
{
    if (MYApplicationDelegate* d = MYApplicationDelegate::applicationDelegate())
        d->togglePreviewPanel(view);
}

void beginPanelControl(MYQuickLookController* quickLook, platform::preview::PreviewPanel* panel, QWidget* view,
                       QObject* controller)
{
    if (!quickLook || !controller)
        return;
    quickLook->attachPanelToView(panel, view);
    Bindings::bind(quickLook, QStringLiteral("content"), controller, QStringLiteral("selectedObjects"));
    _global_myqlpreview_owner_view = view;
}

void endPanelControl(MYQuickLookController* quickLook)
{
    if (quickLook)
        Bindings::unbind(quickLook, QStringLiteral("content"));
    _global_myqlpreview_owner_view = nullptr;
}

void forgetPanelOwner(const QWidget* view)
{
    if (_global_myqlpreview_owner_view == view)
        _global_myqlpreview_owner_view = nullptr;
}

bool sendAction(QObject* target, const QByteArray& action, QObject* argument)
{
    if (!target || action.isEmpty())
        return false;
    return platform::invokeMethod(target, action, {QVariant::fromValue<QObject*>(argument)});
}

} // namespace stroven::detail
