#pragma once
// What the outline, browser and collection views share: running a drag while following the pointer,
// the picture shown where removed items were let go, the action a drop takes, Services through the
// data source, and control of the preview panel through a controller's "selectedObjects".

#include "Stroven/interface/MYDragController.h"

#include <QPoint>
#include <QRect>

#include <functional>

class QAbstractScrollArea;
class QDrag;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

namespace platform {
class Pasteboard;
namespace preview {
class PreviewPanel;
}
} // namespace platform

namespace stroven {
class MYQuickLookController;
}

namespace stroven::detail {

// What Qt is told a drag from a list allows. Qt has one set for every target, so it is the mask of a
// drop outside the program, Copy the default; targets inside read the source's own mask instead
// (offeredMaskFor).
struct ListDragActions
{
    Qt::DropActions actions;
    Qt::DropAction defaultAction = Qt::IgnoreAction;
};
ListDragActions listDragActions(int outsideMask);
// Runs the drag with the mask for targets outside the program; `moved` is called with the pointer
// while it runs (timed calls wait during a drag).
Qt::DropAction execListDrag(QDrag* drag, int outsideMask, const std::function<void(const QPoint&)>& moved);
// Makes the view and its viewport, where drops arrive, take drops.
void acceptListDrops(QAbstractScrollArea* view);
// The picture of a drag from the rectangle of a viewport, faded.
void setDragPicture(QDrag* drag, QWidget* viewport, const QRect& area);
// Over nothing that takes the drop, the pointer shows whether letting go removes the items.
void setRemovalCursor(QDrag* drag, bool removes);
// The disappearing-item effect at a screen point.
void showRemovalEffect(const QPoint& screenPoint);
// Outside the window's frame but inside that frame grown by `band` on every side.
bool inRemovalBand(const QWidget* view, const QPoint& screenPoint, int band);
bool outsideWindow(const QWidget* view, const QPoint& screenPoint);

// The action a drop takes within the mask: the proposed one when allowed, else move, copy, link.
Qt::DropAction dropActionFor(const QDropEvent* event, int mask);
// Whether the source is one of the framework's list views.
bool isListView(QObject* source);
// What a framework list view that a drag comes from allows inside the process; every operation for
// any other source.
int localMaskOfSource(QObject* source);
// Whether the drag carries one of the types.
bool carriesType(const QDropEvent* event, const QStringList& types);
// The operations a drop may take: for a drag from one of the framework's lists its local mask (Qt
// carries only what a drop outside may take), for any other what the drag offers.
int offeredMaskFor(QObject* source, Qt::DropActions possibleActions);
int offeredMask(const QDropEvent* event);
// Entering an enabled view that knows the types: taken unless its framework source allows nothing
// here. A taken drag from elsewhere hovers (no drag-off removal by its source); a refused drag never
// announces that it left, so it does not count.
bool enterListDrag(QWidget* view, QDragEnterEvent* event, bool enabled, const QStringList& types);
// Answers a move with the action the validated mask allows; true when the drag is taken here.
bool answerDragMove(QDragMoveEvent* event, int mask);
// Takes the drop when the mask allows an action and `accept` answers true.
void answerDrop(QDropEvent* event, int mask, const std::function<bool(const DraggingInfo&)>& accept);

// Services: the view is the requestor when the send type is one of the data source's service types.
QObject* serviceRequestor(QObject* view, MYDragController* dataSource, const QString& sendType);
bool writeSelectionForService(MYDragController* dataSource, const QVariantList& selected,
                              platform::Pasteboard& pasteboard, const QStringList& types);

// Sends togglePreviewPanel with the view to the application delegate.
void togglePreviewPanelFor(QObject* view);
// The Quick Look controller serves the panel for the view, its content bound to the controller's
// "selectedObjects"; nothing without a controller.
void beginPanelControl(MYQuickLookController* quickLook, platform::preview::PreviewPanel* panel, QWidget* view,
                       QObject* controller);
void endPanelControl(MYQuickLookController* quickLook);
// Freeing a view ends only its own control of the panel.
void forgetPanelOwner(const QWidget* view);

// Calls target->action(argument) by name; false when either is missing or the call fails.
bool sendAction(QObject* target, const QByteArray& action, QObject* argument);

} // namespace stroven::detail
