#include "Stroven/interface/MYTableView.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/interface/ListViewSupport_p.h"
#include "Stroven/interface/MYTableMenu.h"
#include "Stroven/interface/NSTableView_ext.h"
#include "Stroven/interface/object_tag.h"
#include "Stroven/services/MYApplicationDelegate.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/Clock.h"
#include "platform/events/MethodInvoker.h"
#include "platform/format/Format.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>

Q_LOGGING_CATEGORY(lcTableView, "stroven.tableview", QtInfoMsg)

namespace stroven {

bool detail::internal_drag_and_drop = false;
QPointer<QWidget> _global_myqlpreview_owner_view;

namespace {

double s_rowHeight = 0;

// Rows take their height from the delegate: the table's row height.
class RowHeightDelegate : public QStyledItemDelegate
{
public:
    explicit RowHeightDelegate(MYTableView* table) : QStyledItemDelegate(table), m_table(table) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(m_table->rowHeight());
        return s;
    }

private:
    MYTableView* m_table;
};

} // namespace

MYTableView::MYTableView(QWidget* parent) : QTreeView(parent)
{
    detail::internal_drag_and_drop = false;
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragEnabled(true);
    setDropIndicatorShown(false);
    setItemDelegate(new RowHeightDelegate(this));
    m_rowHeight = std::max(kDefaultRowHeight, fontMetrics().height() + 4);
}

MYTableView::~MYTableView()
{
    // Hiding a column announces nothing; the layout as it is at the end is kept.
    if (m_model)
        saveHeaderState();
    // Only this table's control of the panel ends with it.
    detail::forgetPanelOwner(this);
}

void MYTableView::bindContent(platform::ArrayController* controller,
                              const QList<platform::ArrayControllerItemModel::Column>& columns)
{
    QAbstractItemModel* old = model();
    m_model = new platform::ArrayControllerItemModel(controller, this);
    m_model->setColumns(columns);
    setModel(m_model);
    if (old && old->parent() == this)
        delete old;
    m_model->bindSelectionModel(selectionModel());
    Bindings::bind(this, QStringLiteral("content"), controller, QStringLiteral("arrangedObjects"));
    connect(header(), &QHeaderView::sectionMoved, this, &MYTableView::saveHeaderState, Qt::UniqueConnection);
    connect(header(), &QHeaderView::sectionResized, this, &MYTableView::saveHeaderState,
            Qt::UniqueConnection);
}

void MYTableView::setDataSource(MYDragController* dataSource)
{
    if (m_dataSource == dataSource)
        return;
    if (m_dataSource && m_dataSource->parent() == this)
        delete m_dataSource.data();
    m_dataSource = dataSource;
    if (dataSource && !dataSource->parent())
        dataSource->setParent(this);
}

void MYTableView::setSortedByColumn(const QString& key)
{
    if (platform::ArrayController* c = NSTableView_ext::contentController(this))
        c->setSortDescriptors({platform::SortDescriptor(key, true)});
}

QString MYTableView::autosaveName()
{
    const QVariant id = GlobalEnv::value(QStringLiteral("CURRENT_DOCUMENT_ID"));
    if (m_autosaveName.contains(QLatin1String("@docid")) && !platform::isNilOrNull(id)) {
        QString name = m_autosaveName;
        name.replace(QLatin1String("docid"), platform::description(id));
        m_autosaveName = name;
    }
    return m_autosaveName;
}

void MYTableView::setRowHeight(int height)
{
    if (height <= 0 || height == m_rowHeight)
        return;
    m_rowHeight = height;
    scheduleDelayedItemsLayout();
    viewport()->update();
}

double MYTableView::currentTableRowHeight()
{
    return s_rowHeight;
}

platform::Clock& MYTableView::clock() const
{
    return m_clock ? *m_clock : platform::Clock::shared();
}

QString MYTableView::headerStateKey()
{
    const QString name = autosaveName();
    return name.isEmpty() ? QString() : platform::format(QStringLiteral("%@_columns"), {name});
}

void MYTableView::saveHeaderState()
{
    const QString key = headerStateKey();
    if (!key.isEmpty())
        platform::UserDefaults::standard().setObjectForKey(header()->saveState(), key);
}

void MYTableView::awakeFromNib()
{
    if (!m_dataSource)
        return;
    m_dropTypes = m_dataSource->registeredDragTypes();
    detail::acceptListDrops(this);
    const QString name = autosaveName();
    if (name.isEmpty())
        return;
    auto& defaults = platform::UserDefaults::standard();
    const QByteArray state = defaults.dataForKey(headerStateKey());
    if (!state.isEmpty())
        header()->restoreState(state);
    const qint64 height = defaults.integerForKey(platform::format(QStringLiteral("%@_row_height"), {name}));
    if (height > 0)
        setRowHeight(int(height));
}

bool MYTableView::validateUserInterfaceItem(QAction* item)
{
    if (!item)
        return false;
    QMenu* menu = item->text() == QLatin1String("Columns")   ? m_columnsMenu.data()
                  : item->text() == QLatin1String("Sort By") ? m_sortByMenu.data()
                                                             : nullptr;
    if (!menu)
        return item->isEnabled();
    if (auto* m = qobject_cast<detail::TableMenu*>(menu))
        m->resetSubMenu(item);
    else
        item->setMenu(menu);
    return true;
}

void MYTableView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const
{
    const QColor colour =
        m_dataSource
            ? m_dataSource->tableViewBackgroundColorForRow(const_cast<MYTableView*>(this), index.row())
            : QColor();
    if (colour.isValid() && !selectionModel()->isRowSelected(index.row(), index.parent())) {
        painter->save();
        const QRect row = option.rect;
        const QRect clip = painter->clipBoundingRect().toAlignedRect();
        if (!clip.isEmpty())
            painter->setClipRect(clip);
        painter->fillRect(clip.isEmpty() ? row : row.intersected(clip), Qt::white);
        const QRectF inset = QRectF(row).adjusted(1, 0, -1, 0);
        if (m_rowBackgroundStyle == 1) {
            QPainterPath path;
            path.addRoundedRect(inset, row.height() / 2.0, row.height() / 2.0);
            painter->setRenderHint(QPainter::Antialiasing);
            painter->fillPath(path, colour);
        } else {
            painter->fillRect(inset, colour);
        }
        painter->restore();
    }
    s_rowHeight = m_rowHeight;
    QTreeView::drawRow(painter, option, index);
    s_rowHeight = 0;
}

QObject* MYTableView::validRequestorForSendTypeReturnType(const QString& sendType, const QString&)
{
    return m_dataSource && m_dataSource->registeredServiceTypes().contains(sendType) ? this : nullptr;
}

bool MYTableView::writeSelectionToPasteboardTypes(platform::Pasteboard& pasteboard, const QStringList& types)
{
    if (!m_dataSource)
        return false;
    const QVariantList selected = listSelectedObjects();
    if (selected.isEmpty() || types.isEmpty() ||
        !m_dataSource->registeredServiceTypes().contains(types.first()))
        return false;
    return m_dataSource->writeObjectsToService(selected, pasteboard);
}

int MYTableView::draggingSourceOperationMaskForLocal(bool local)
{
    if (m_dataSource && m_dataSource->answersDraggingSourceOperationMask())
        return m_dataSource->draggingSourceOperationMaskForLocal(local);
    if (!local)
        return DragOperation::Every;
    return m_supportReorganize ? DragOperation::Every : DragOperation::None;
}

void MYTableView::draggedImageMovedTo(const QPoint& screenPoint)
{
    m_inremove = false;
    const QRect frame = window()->frameGeometry();
    const QRect grown = frame.adjusted(-kRemovalBand, -kRemovalBand, kRemovalBand, kRemovalBand);
    if (!frame.contains(screenPoint) && !detail::internal_drag_and_drop && m_supportRemove &&
        grown.contains(screenPoint))
        m_inremove = true;
    setDragCursorInBand(m_inremove);
}

void MYTableView::setDragCursorInBand(bool inBand)
{
    if (!m_drag)
        return;
    // Over nothing that takes the drop, the pointer shows what letting go would do.
    detail::setRemovalCursor(m_drag, inBand);
}

void MYTableView::draggedImageEndedAt(const QPoint& screenPoint, int)
{
    const QRect frame = window()->frameGeometry();
    const QVariantList selected = listSelectedObjects();
    if (!frame.contains(screenPoint) && !detail::internal_drag_and_drop && !selected.isEmpty() &&
        m_inremove) {
        showRemovalEffect(screenPoint);
        if (m_dataSource)
            (void)m_dataSource->removeObjects(selected);
    }
    m_inremove = false;
    setDragCursorInBand(false);
}

void MYTableView::showRemovalEffect(const QPoint& screenPoint)
{
    detail::showRemovalEffect(screenPoint);
}

void MYTableView::changeRowHeight(QObject* sender)
{
    int height = object_tag(sender);
    if (height == 0) {
        qCInfo(lcTableView) << "changeRowHeight is 0";
        height = kDefaultRowHeight;
    }
    const QString name = autosaveName();
    if (!name.isEmpty())
        platform::UserDefaults::standard().setIntegerForKey(
            height, platform::format(QStringLiteral("%@_row_height"), {name}));
    setRowHeight(height);
    doItemsLayout();
    viewport()->update();
}

void MYTableView::showColumnsMenu(QObject*) {}

void MYTableView::showSortByMenu(QObject*) {}

void MYTableView::togglePreviewPanel(QObject*)
{
    detail::togglePreviewPanelFor(this);
}

void MYTableView::selectWithKeyboard(void (platform::ArrayController::*step)())
{
    platform::ArrayController* c = NSTableView_ext::contentController(this);
    if (!c)
        return;
    m_inkeydown = true;
    (c->*step)();
    m_inkeydown = false;
}

void MYTableView::selectNext(QObject*)
{
    selectWithKeyboard(&platform::ArrayController::selectNext);
}

void MYTableView::selectPrevious(QObject*)
{
    selectWithKeyboard(&platform::ArrayController::selectPrevious);
}

void MYTableView::selectNone(QObject*)
{
    clearSelection();
    invokeAction();
}

void MYTableView::invokeAction()
{
    if (m_target && !m_action.isEmpty())
        (void)platform::invokeMethod(m_target, m_action, {QVariant::fromValue<QObject*>(this)});
    emit actionSent();
}

void MYTableView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.size() != 1)
        return;
    scrollTo(rows.first());
    if (m_inkeydown) {
        // A plain delayed call: earlier ones still run.
        QPointer<MYTableView> self(this);
        clock().callAfter(this, kKeyboardActionDelay, [self] {
            if (self)
                self->invokeAction();
        });
        m_inkeydown = false;
    }
}

void MYTableView::keyPressEvent(QKeyEvent* event)
{
    // Space acts when the key goes up; the plain view would select the current row with it.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

void MYTableView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    m_inkeydown = true;
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain && event->key() == Qt::Key_Space && m_quickLookController) {
        togglePreviewPanel(this);
        event->accept();
    } else if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
    } else {
        QTreeView::keyReleaseEvent(event);
    }
    m_inkeydown = false;
}

void MYTableView::mousePressEvent(QMouseEvent* event)
{
    if (m_firstMouse && window() && !window()->isActiveWindow())
        m_infirstMouse = true;
    QTreeView::mousePressEvent(event);
}

void MYTableView::mouseReleaseEvent(QMouseEvent* event)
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

QVariantList MYTableView::listSelectedObjects() const
{
    return NSTableView_ext::selectedObjects(this);
}

int MYTableView::listSelectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndex current = selectionModel()->currentIndex();
    if (current.isValid() && selectionModel()->isRowSelected(current.row(), current.parent()))
        return current.row();
    int last = -1;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        last = std::max(last, i.row());
    return last;
}

QVariant MYTableView::listObjectAtRow(qint64 row) const
{
    return NSTableView_ext::objectAtRow(this, row);
}

QVariantList MYTableView::listObjectsAtRows(const QList<int>& rows) const
{
    return NSTableView_ext::objectsAtRows(this, rows);
}

void MYTableView::setDropRow(int row, bool above)
{
    m_dropRow = row;
    m_dropOperation = above ? DropOperation::Above : DropOperation::On;
}

std::pair<int, DropOperation> MYTableView::dropTargetAt(const QPoint& p) const
{
    const QModelIndex index = indexAt(p);
    if (!index.isValid())
        return {model() ? model()->rowCount() : 0, DropOperation::Above};
    const QRect rect = visualRect(index);
    const int margin = std::clamp(rect.height() / 4, 2, 12);
    if (p.y() - rect.top() < margin)
        return {index.row(), DropOperation::Above};
    if (rect.bottom() - p.y() < margin)
        return {index.row() + 1, DropOperation::Above};
    return {index.row(), DropOperation::On};
}

int MYTableView::localMaskOfSource(QObject* source) const
{
    return detail::localMaskOfSource(source);
}

void MYTableView::startDrag(Qt::DropActions)
{
    if (!m_dataSource)
        return;
    QList<int> rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.append(i.row());
    if (rows.isEmpty())
        return;
    platform::Pasteboard pasteboard;
    if (!m_dataSource->tableViewWriteRowsWithIndexesToPasteboard(this, rows, pasteboard))
        return;
    auto* drag = new QDrag(this);
    m_drag = drag;
    drag->setMimeData(pasteboard.releaseMimeData());
    QRect area;
    for (int r : std::as_const(rows))
        area |= visualRect(m_model ? m_model->index(r, 0) : model()->index(r, 0))
                    .adjusted(0, 0, viewport()->width(), 0);
    detail::setDragPicture(drag, viewport(), area);
    // Qt carries the mask of drops outside the program; targets here read the local one.
    const Qt::DropAction done = detail::execListDrag(drag, draggingSourceOperationMaskForLocal(false),
                                                     [this](const QPoint& p) { draggedImageMovedTo(p); });
    draggedImageEndedAt(QCursor::pos(), maskForDropActions(done));
    drag->deleteLater();
}

int MYTableView::validateDrop(QDropEvent* event)
{
    if (!m_dataSource || !isEnabled())
        return DragOperation::None;
    const int mask = detail::offeredMask(event);
    if (mask == DragOperation::None)
        return DragOperation::None;
    const auto [row, operation] = dropTargetAt(event->position().toPoint());
    m_dropRow = row;
    m_dropOperation = operation;
    const DraggingInfo info = DraggingInfo::make(event->source(), event->mimeData(), mask);
    return m_dataSource->tableViewValidateDropProposedRowProposedDropOperation(this, info, row, operation) &
           mask;
}

void MYTableView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry one of the registered types are taken.
    (void)detail::enterListDrag(this, event, isEnabled() && m_dataSource, m_dropTypes);
}

void MYTableView::dragMoveEvent(QDragMoveEvent* event)
{
    m_showDropIndicator = detail::answerDragMove(event, validateDrop(event));
    viewport()->update();
}

void MYTableView::dragLeaveEvent(QDragLeaveEvent* event)
{
    detail::internal_drag_and_drop = false;
    m_showDropIndicator = false;
    viewport()->update();
    QTreeView::dragLeaveEvent(event);
}

void MYTableView::dropEvent(QDropEvent* event)
{
    m_showDropIndicator = false;
    viewport()->update();
    detail::answerDrop(event, validateDrop(event), [this](const DraggingInfo& info) {
        return m_dataSource->tableViewAcceptDropRowDropOperation(this, info, m_dropRow, m_dropOperation);
    });
}

void MYTableView::paintEvent(QPaintEvent* event)
{
    QTreeView::paintEvent(event);
    if (!m_showDropIndicator || !m_model)
        return;
    QPainter p(viewport());
    p.setPen(QPen(palette().highlight().color(), 2));
    const int rows = m_model->rowCount();
    if (m_dropOperation == DropOperation::On && m_dropRow < rows) {
        const QRect r = visualRect(m_model->index(m_dropRow, 0));
        p.drawRect(QRect(0, r.top(), viewport()->width() - 1, r.height() - 1));
        return;
    }
    int y = 0;
    if (rows > 0)
        y = m_dropRow < rows ? visualRect(m_model->index(m_dropRow, 0)).top()
                             : visualRect(m_model->index(rows - 1, 0)).bottom() + 1;
    p.drawLine(0, y, viewport()->width(), y);
}

bool MYTableView::acceptsPreviewPanelControl(platform::preview::PreviewPanel*)
{
    return m_quickLookController && !_global_myqlpreview_owner_view;
}

void MYTableView::beginPreviewPanelControl(platform::preview::PreviewPanel* panel)
{
    detail::beginPanelControl(m_quickLookController, panel, this, NSTableView_ext::contentController(this));
}

void MYTableView::endPreviewPanelControl(platform::preview::PreviewPanel*)
{
    detail::endPanelControl(m_quickLookController);
}

} // namespace stroven
