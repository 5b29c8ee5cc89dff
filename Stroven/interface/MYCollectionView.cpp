#include "Stroven/interface/MYCollectionView.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/interface/ListViewSupport_p.h"
#include "Stroven/interface/MYTableView.h"
#include "Stroven/interface/NSCollectionView_ext.h"
#include "platform/values/Values.h"

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTimer>

namespace stroven {

namespace {

constexpr const char* kProxyTarget = "target";
constexpr const char* kProxyAction = "action";

// The item widgets show the objects; the cells only mark the selection.
class SelectionDelegate : public QStyledItemDelegate
{
public:
    explicit SelectionDelegate(QListView* view) : QStyledItemDelegate(view), m_view(view) {}
    // Each item fills its place in the grid.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return m_view->gridSize() - QSize(2 * m_view->spacing(), 2 * m_view->spacing());
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        if (!(option.state & QStyle::State_Selected))
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = option.palette.highlight().color();
        fill.setAlphaF(0.35);
        QPainterPath path;
        path.addRoundedRect(QRectF(option.rect).adjusted(2, 2, -2, -2), 6, 6);
        painter->fillPath(path, fill);
        painter->restore();
    }

private:
    QListView* m_view;
};

QWidget* defaultItemView(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

MYCollectionView::MYCollectionView(QWidget* parent) : QListView(parent)
{
    detail::internal_drag_and_drop = false;
    setViewMode(QListView::IconMode);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setGridSize(QSize(104, 80));
    setSpacing(4);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(false);
    setDropIndicatorShown(false);
    setItemDelegate(new SelectionDelegate(this));
}

MYCollectionView::~MYCollectionView()
{
    detail::forgetPanelOwner(this);
}

void MYCollectionView::bindContent(platform::ArrayController* controller, const QString& titleKeyPath)
{
    QAbstractItemModel* old = model();
    m_model = new platform::ArrayControllerItemModel(controller, this);
    platform::ArrayControllerItemModel::Column title;
    title.keyPath = titleKeyPath;
    m_model->setColumns({title});
    setModel(m_model);
    if (old && old->parent() == this)
        delete old;
    m_model->bindSelectionModel(selectionModel());
    connect(m_model, &QAbstractItemModel::modelReset, this, &MYCollectionView::makeItemViews);
    Bindings::bind(this, QStringLiteral("content"), controller, QStringLiteral("arrangedObjects"));
    makeItemViews();
}

void MYCollectionView::setItemPrototype(ItemPrototype prototype)
{
    m_prototype = std::move(prototype);
    makeItemViews();
}

void MYCollectionView::makeItemViews()
{
    if (!m_model)
        return;
    const int rows = m_model->rowCount();
    const QSize size = gridSize() - QSize(2 * spacing(), 2 * spacing());
    for (int r = 0; r < rows; ++r) {
        const QModelIndex i = m_model->index(r, 0);
        QWidget* item = m_prototype ? m_prototype(i.data(platform::ArrayControllerItemModel::ObjectRole), viewport())
                                    : defaultItemView(i.data().toString(), viewport());
        if (!item)
            continue;
        // Clicks and drags are the view's.
        item->setAttribute(Qt::WA_TransparentForMouseEvents);
        item->setFixedSize(size);
        setIndexWidget(i, item);
    }
}

QWidget* MYCollectionView::itemViewAtIndex(int index) const
{
    return m_model ? indexWidget(m_model->index(index, 0)) : nullptr;
}

void MYCollectionView::setDataSource(MYDragController* dataSource)
{
    m_dataSource = dataSource;
    m_delegate = dataSource;
}

void MYCollectionView::setProxyTargetAction(QAbstractButton* proxy, QObject* target, const QByteArray& action)
{
    proxy->setProperty(kProxyTarget, QVariant::fromValue(QPointer<QObject>(target)));
    proxy->setProperty(kProxyAction, action);
}

int MYCollectionView::selectedIndex() const
{
    int last = -1;
    if (selectionModel())
        for (const QModelIndex& i : selectionModel()->selectedIndexes())
            last = std::max(last, i.row());
    return last;
}

void MYCollectionView::awakeFromNib()
{
    m_delegate = m_dataSource;
    if (!m_dataSource)
        return;
    m_dropTypes = m_dataSource->registeredDragTypes();
    detail::acceptListDrops(this);
    detail::internal_drag_and_drop = false;
    m_inremove = false;
    m_enabled = true;
}

int MYCollectionView::draggingSourceOperationMaskForLocal(bool local)
{
    if (m_dataSource && m_dataSource->answersDraggingSourceOperationMask())
        return m_dataSource->draggingSourceOperationMaskForLocal(local);
    if (!local)
        return DragOperation::Every;
    return m_supportReorganize ? DragOperation::Every : DragOperation::None;
}

void MYCollectionView::draggingSessionMovedToPoint(const QPoint& screenPoint)
{
    m_inremove = detail::inRemovalBand(this, screenPoint, kRemovalBand) && !detail::internal_drag_and_drop &&
                 m_supportRemove;
    detail::setRemovalCursor(m_drag, m_inremove);
}

void MYCollectionView::draggingSessionEndedAtPointOperation(const QPoint& screenPoint, int)
{
    const QVariantList selected = listSelectedObjects();
    if (detail::outsideWindow(this, screenPoint) && !detail::internal_drag_and_drop && !selected.isEmpty() &&
        m_inremove) {
        detail::showRemovalEffect(screenPoint);
        if (m_dataSource)
            (void)m_dataSource->removeObjects(selected);
    }
    m_inremove = false;
    detail::setRemovalCursor(m_drag, false);
}

void MYCollectionView::togglePreviewPanel(QObject*)
{
    detail::togglePreviewPanelFor(this);
}

void MYCollectionView::selectNone(QObject*)
{
    clearSelection();
}

bool MYCollectionView::acceptsPreviewPanelControl(platform::preview::PreviewPanel*)
{
    return m_quickLookController && !_global_myqlpreview_owner_view;
}

void MYCollectionView::beginPreviewPanelControl(platform::preview::PreviewPanel* panel)
{
    detail::beginPanelControl(m_quickLookController, panel, this, NSCollectionView_ext::contentController(this));
}

void MYCollectionView::endPreviewPanelControl(platform::preview::PreviewPanel*)
{
    detail::endPanelControl(m_quickLookController);
}

QVariantList MYCollectionView::listSelectedObjects() const
{
    return NSCollectionView_ext::selectedObjects(this).toList();
}

QVariantList MYCollectionView::listObjectsAtRows(const QList<int>& rows) const
{
    return NSCollectionView_ext::objectsAtIndexes(this, rows).toList();
}

void MYCollectionView::setDropIndex(qint64 index, bool)
{
    m_dropIndex = index;
}

std::pair<qint64, DropOperation> MYCollectionView::dropTargetAt(const QPoint& p) const
{
    const QModelIndex index = indexAt(p);
    if (!index.isValid())
        return {m_model ? m_model->rowCount() : 0, DropOperation::Above};
    const QRect rect = visualRect(index);
    // The left quarter of an item is the gap before it.
    if (p.x() - rect.left() < rect.width() / 4)
        return {index.row(), DropOperation::Above};
    return {index.row(), DropOperation::On};
}

void MYCollectionView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && m_quickLookController) {
        togglePreviewPanel(this);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void MYCollectionView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListView::mouseDoubleClickEvent(event);
    const int index = selectedIndex();
    if (index == -1 || !m_actionProxy)
        return;
    QPointer<QObject> target = m_actionProxy->property(kProxyTarget).value<QPointer<QObject>>();
    const QByteArray action = m_actionProxy->property(kProxyAction).toByteArray();
    QPointer<QWidget> item = itemViewAtIndex(index);
    // After the click has been handled; an item or target gone by then gets nothing.
    QTimer::singleShot(0, this, [target, action, item] {
        if (target && item)
            (void)detail::sendAction(target, action, item);
    });
}

void MYCollectionView::startDrag(Qt::DropActions)
{
    QList<int> indexes;
    for (const QModelIndex& i : selectionModel()->selectedIndexes())
        indexes.append(i.row());
    if (!m_dataSource || indexes.isEmpty())
        return;
    std::sort(indexes.begin(), indexes.end());
    platform::Pasteboard pasteboard;
    if (!m_dataSource->collectionViewWriteItemsAtIndexesToPasteboard(this, indexes, pasteboard))
        return;
    auto* drag = new QDrag(this);
    m_drag = drag;
    drag->setMimeData(pasteboard.releaseMimeData());
    QRect area;
    for (int r : std::as_const(indexes))
        area |= visualRect(m_model->index(r, 0));
    detail::setDragPicture(drag, viewport(), area);
    const Qt::DropAction done = detail::execListDrag(drag, draggingSourceOperationMaskForLocal(false),
                                                     [this](const QPoint& p) { draggingSessionMovedToPoint(p); });
    draggingSessionEndedAtPointOperation(QCursor::pos(), maskForDropActions(done));
    drag->deleteLater();
}

void MYCollectionView::setHoverOver(bool on)
{
    m_hoverover = on;
    viewport()->update();
}

int MYCollectionView::validateDrop(QDropEvent* event)
{
    if (!m_dataSource || !m_enabled)
        return DragOperation::None;
    const int mask = detail::offeredMask(event);
    if (mask == DragOperation::None)
        return DragOperation::None;
    const auto [index, operation] = dropTargetAt(event->position().toPoint());
    m_dropIndex = index;
    const DraggingInfo info = DraggingInfo::make(event->source(), event->mimeData(), mask);
    return m_dataSource->collectionViewValidateDropProposedIndexDropOperation(this, info, index, operation) & mask;
}

void MYCollectionView::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag from elsewhere hovering here keeps its source from taking the drop for a removal.
    if (detail::enterListDrag(this, event, m_enabled && m_dataSource, m_dropTypes))
        setHoverOver(true);
}

void MYCollectionView::dragMoveEvent(QDragMoveEvent* event)
{
    (void)detail::answerDragMove(event, validateDrop(event));
}

void MYCollectionView::dragLeaveEvent(QDragLeaveEvent* event)
{
    detail::internal_drag_and_drop = false;
    setHoverOver(false);
    QListView::dragLeaveEvent(event);
}

void MYCollectionView::dropEvent(QDropEvent* event)
{
    setHoverOver(false);
    detail::answerDrop(event, validateDrop(event), [this](const DraggingInfo& info) {
        return m_dataSource->collectionViewAcceptDropIndexDropOperation(this, info, m_dropIndex, DropOperation::Above);
    });
}

void MYCollectionView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!m_hoverover)
        return;
    QPainter p(viewport());
    p.save();
    p.setPen(QPen(palette().highlight().color(), kHoverLineWidth));
    p.setBrush(Qt::NoBrush);
    const int half = kHoverLineWidth / 2;
    p.drawRect(viewport()->rect().adjusted(half, half, -half, -half));
    p.restore();
}

} // namespace stroven
