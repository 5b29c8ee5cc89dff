#include "Stroven/interface/MYOutlineView.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/interface/ListViewSupport_p.h"
#include "Stroven/interface/MYTableView.h"
#include "Stroven/interface/NSOutlineView_ext.h"
#include "Stroven/interface/autosave_name.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace stroven {

bool MYOutlineViewDelegate::outlineViewIsGroupItem(MYOutlineView*, const platform::TreeNode*)
{
    return false;
}

bool MYOutlineViewDelegate::outlineViewShouldSelectItem(MYOutlineView*, const platform::TreeNode*)
{
    return true;
}

bool MYOutlineViewDelegate::outlineViewShouldEditTableColumnItem(MYOutlineView*, int, const platform::TreeNode*)
{
    return true;
}

namespace {

// Group rows are drawn in bold.
class GroupRowDelegate : public QStyledItemDelegate
{
public:
    GroupRowDelegate(MYOutlineView* view, std::function<bool(const QModelIndex&)> isGroup)
        : QStyledItemDelegate(view), m_isGroup(std::move(isGroup))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (m_isGroup(index))
            option->font.setBold(true);
    }

private:
    std::function<bool(const QModelIndex&)> m_isGroup;
};

} // namespace

MYOutlineView::MYOutlineView(QWidget* parent) : QTreeView(parent)
{
    detail::internal_drag_and_drop = false;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(true);
    // Drops are taken once the data source's types are known.
    setAcceptDrops(false);
    setDropIndicatorShown(false);
    setItemDelegate(new GroupRowDelegate(this, [this](const QModelIndex& index) {
        MYOutlineViewDelegate* d = outlineDelegate();
        return d && m_model && d->outlineViewIsGroupItem(this, m_model->nodeForIndex(index));
    }));
}

MYOutlineView::~MYOutlineView()
{
    detail::forgetPanelOwner(this);
}

void MYOutlineView::bindContent(platform::TreeController* controller,
                                const QList<platform::TreeControllerItemModel::Column>& columns)
{
    QAbstractItemModel* old = model();
    m_model = new platform::TreeControllerItemModel(controller, this);
    m_model->setColumns(columns);
    m_model->setFlagsHook([this](const platform::TreeNode* node, int column, Qt::ItemFlags flags) {
        return itemFlags(node, column, flags);
    });
    setModel(m_model);
    if (old && old->parent() == this)
        delete old;
    m_model->bindSelectionModel(selectionModel());
    connect(m_model, &QAbstractItemModel::modelReset, this, &MYOutlineView::applyGroupRows);
    Bindings::bind(this, QStringLiteral("content"), controller, QStringLiteral("content"));
    applyGroupRows();
}

void MYOutlineView::setDelegate(QObject* delegate)
{
    m_delegate = delegate;
    applyGroupRows();
}

MYOutlineViewDelegate* MYOutlineView::outlineDelegate() const
{
    return dynamic_cast<MYOutlineViewDelegate*>(m_delegate.data());
}

Qt::ItemFlags MYOutlineView::itemFlags(const platform::TreeNode* node, int column, Qt::ItemFlags flags)
{
    MYOutlineViewDelegate* d = outlineDelegate();
    if (!d)
        return flags;
    if (!d->outlineViewShouldSelectItem(this, node))
        flags &= ~Qt::ItemIsSelectable;
    if (!d->outlineViewShouldEditTableColumnItem(this, column, node))
        flags &= ~Qt::ItemIsEditable;
    return flags;
}

void MYOutlineView::applyGroupRows()
{
    if (!m_model)
        return;
    MYOutlineViewDelegate* d = outlineDelegate();
    const int rows = m_model->rowCount();
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = m_model->index(r, 0);
        setFirstColumnSpanned(r, QModelIndex(), d && d->outlineViewIsGroupItem(this, m_model->nodeForIndex(i)));
    }
}

int MYOutlineView::levelForItem(const platform::TreeNode* item) const
{
    return item && item->parentNode() ? int(item->indexPath().size()) - 1 : -1;
}

QString MYOutlineView::autosaveName()
{
    m_autosaveName = autosave_name_for_document(m_autosaveName);
    return m_autosaveName;
}

void MYOutlineView::awakeFromNib()
{
    if (!m_dataSource)
        return;
    m_dropTypes = m_dataSource->registeredDragTypes();
    detail::acceptListDrops(this);
}

QObject* MYOutlineView::validRequestorForSendTypeReturnType(const QString& sendType, const QString&)
{
    return detail::serviceRequestor(this, m_dataSource, sendType);
}

bool MYOutlineView::writeSelectionToPasteboardTypes(platform::Pasteboard& pasteboard, const QStringList& types)
{
    return detail::writeSelectionForService(m_dataSource, listSelectedObjects(), pasteboard, types);
}

int MYOutlineView::draggingSourceOperationMaskForLocal(bool local)
{
    if (m_dataSource && m_dataSource->answersDraggingSourceOperationMask())
        return m_dataSource->draggingSourceOperationMaskForLocal(local);
    if (!local)
        return DragOperation::Every;
    return m_supportReorganize ? DragOperation::Every : DragOperation::None;
}

void MYOutlineView::draggedImageMovedTo(const QPoint& screenPoint)
{
    m_inremove = detail::outsideWindow(this, screenPoint) && !detail::internal_drag_and_drop && m_supportRemove;
    detail::setRemovalCursor(m_drag, m_inremove);
}

void MYOutlineView::draggedImageEndedAt(const QPoint& screenPoint, int operation)
{
    const QVariantList selected = listSelectedObjects();
    // A drop that some target took is a copy there.
    if (operation == DragOperation::None && detail::outsideWindow(this, screenPoint) &&
        !detail::internal_drag_and_drop && !selected.isEmpty() && m_inremove) {
        detail::showRemovalEffect(screenPoint);
        if (m_dataSource)
            (void)m_dataSource->removeObjects(selected);
    }
    m_inremove = false;
    detail::setRemovalCursor(m_drag, false);
}

void MYOutlineView::togglePreviewPanel(QObject*)
{
    detail::togglePreviewPanelFor(this);
}

void MYOutlineView::selectNone(QObject*)
{
    clearSelection();
    if (platform::TreeController* c = NSOutlineView_ext::treeController(this))
        c->setSelectionIndexPaths({});
    invokeAction();
}

void MYOutlineView::expandAllItems(QObject* sender)
{
    NSOutlineView_ext::expandAllItems(this, sender);
}

void MYOutlineView::invokeAction()
{
    (void)detail::sendAction(m_target, m_action, this);
    emit actionSent();
}

bool MYOutlineView::acceptsPreviewPanelControl(platform::preview::PreviewPanel*)
{
    return m_quickLookController && !_global_myqlpreview_owner_view;
}

void MYOutlineView::beginPreviewPanelControl(platform::preview::PreviewPanel* panel)
{
    detail::beginPanelControl(m_quickLookController, panel, this, NSOutlineView_ext::treeController(this));
}

void MYOutlineView::endPreviewPanelControl(platform::preview::PreviewPanel*)
{
    detail::endPanelControl(m_quickLookController);
}

QVariantList MYOutlineView::listSelectedObjects() const
{
    platform::TreeController* c = NSOutlineView_ext::treeController(this);
    return c ? c->selectedObjects() : QVariantList();
}

QList<const platform::TreeNode*> MYOutlineView::listSelectedNodes() const
{
    QList<const platform::TreeNode*> out;
    for (const platform::TreeNode* n : NSOutlineView_ext::selectedNodes(this))
        out.append(n);
    return out;
}

void MYOutlineView::setDropItem(const platform::TreeNode* item, qint64 index)
{
    m_dropPath = item ? item->indexPath() : QList<int>();
    m_dropIndex = index;
}

const platform::TreeNode* MYOutlineView::dropItem() const
{
    platform::TreeController* c = NSOutlineView_ext::treeController(this);
    if (!c || m_dropPath.isEmpty())
        return nullptr;
    return c->arrangedRoot()->descendantNodeAtIndexPath(m_dropPath);
}

std::pair<const platform::TreeNode*, qint64> MYOutlineView::dropTargetAt(const QPoint& p) const
{
    const QModelIndex index = indexAt(p);
    if (!index.isValid() || !m_model)
        return {nullptr, m_model ? m_model->rowCount() : 0};
    const platform::TreeNode* node = m_model->nodeForIndex(index.siblingAtColumn(0));
    const platform::TreeNode* parent = node->parentNode()->parentNode() ? node->parentNode() : nullptr;
    const QRect rect = visualRect(index);
    const int margin = std::clamp(rect.height() / 4, 2, 12);
    if (p.y() - rect.top() < margin)
        return {parent, index.row()};
    if (rect.bottom() - p.y() < margin && !isExpanded(index))
        return {parent, index.row() + 1};
    return {node, -1};
}

void MYOutlineView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && m_quickLookController) {
        togglePreviewPanel(this);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void MYOutlineView::mousePressEvent(QMouseEvent* event)
{
    if (m_firstMouse && window() && !window()->isActiveWindow())
        m_infirstMouse = true;
    QTreeView::mousePressEvent(event);
}

void MYOutlineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_infirstMouse) {
        m_infirstMouse = false;
        const QModelIndex index = indexAt(event->position().toPoint());
        // A click-through on no row selects nothing.
        if (index.isValid())
            selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else
            clearSelection();
        invokeAction();
        return;
    }
    QTreeView::mouseReleaseEvent(event);
    invokeAction();
}

void MYOutlineView::startDrag(Qt::DropActions)
{
    const QList<const platform::TreeNode*> nodes = listSelectedNodes();
    if (!m_dataSource || nodes.isEmpty())
        return;
    platform::Pasteboard pasteboard;
    if (!m_dataSource->outlineViewWriteItemsToPasteboard(this, nodes, pasteboard))
        return;
    auto* drag = new QDrag(this);
    m_drag = drag;
    drag->setMimeData(pasteboard.releaseMimeData());
    QRect area;
    for (const platform::TreeNode* n : nodes)
        area |= visualRect(m_model->indexForNode(n)).adjusted(0, 0, viewport()->width(), 0);
    detail::setDragPicture(drag, viewport(), area);
    // Qt carries the mask of drops outside the program; targets here read the local one.
    const Qt::DropAction done = detail::execListDrag(drag, draggingSourceOperationMaskForLocal(false),
                                                     [this](const QPoint& p) { draggedImageMovedTo(p); });
    draggedImageEndedAt(QCursor::pos(), maskForDropActions(done));
    drag->deleteLater();
}

int MYOutlineView::validateDrop(QDropEvent* event)
{
    if (!m_dataSource || !isEnabled())
        return DragOperation::None;
    const int mask = detail::offeredMask(event);
    if (mask == DragOperation::None)
        return DragOperation::None;
    const auto [item, index] = dropTargetAt(event->position().toPoint());
    setDropItem(item, index);
    const DraggingInfo info = DraggingInfo::make(event->source(), event->mimeData(), mask);
    const int answer = m_dataSource->outlineViewValidateDropProposedItemProposedChildIndex(this, info, item, index);
    if (answer == DragOperation::None)
        return DragOperation::None;
    // A drop onto an item is answered with the generic operation; a program that offers only a copy
    // still gets its drop taken.
    return (answer & mask) ? (answer & mask) : mask;
}

void MYOutlineView::dragEnterEvent(QDragEnterEvent* event)
{
    (void)detail::enterListDrag(this, event, isEnabled() && m_dataSource, m_dropTypes);
}

void MYOutlineView::dragMoveEvent(QDragMoveEvent* event)
{
    m_showDropIndicator = detail::answerDragMove(event, validateDrop(event));
    viewport()->update();
}

void MYOutlineView::dragLeaveEvent(QDragLeaveEvent* event)
{
    detail::internal_drag_and_drop = false;
    m_showDropIndicator = false;
    viewport()->update();
    QTreeView::dragLeaveEvent(event);
}

void MYOutlineView::dropEvent(QDropEvent* event)
{
    m_showDropIndicator = false;
    viewport()->update();
    detail::answerDrop(event, validateDrop(event), [this](const DraggingInfo& info) {
        return m_dataSource->outlineViewAcceptDropItemChildIndex(this, info, dropItem(), m_dropIndex);
    });
}

void MYOutlineView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (!m_showDropIndicator || !m_model)
        return;
    QPainter p(viewport());
    p.setPen(QPen(palette().highlight().color(), 2));
    const platform::TreeNode* item = dropItem();
    const QModelIndex parent = m_model->indexForNode(item);
    if (m_dropIndex == -1) {
        const QRect r = visualRect(parent);
        p.drawRect(QRect(0, r.top(), viewport()->width() - 1, r.height() - 1));
        return;
    }
    const int rows = m_model->rowCount(parent);
    int y = 0;
    if (m_dropIndex < rows)
        y = visualRect(m_model->index(int(m_dropIndex), 0, parent)).top();
    else if (rows > 0)
        y = visualRect(m_model->index(rows - 1, 0, parent)).bottom() + 1;
    else
        y = visualRect(parent).bottom() + 1;
    p.drawLine(0, y, viewport()->width(), y);
}

} // namespace stroven
