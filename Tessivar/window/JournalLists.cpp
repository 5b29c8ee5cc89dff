#include "Tessivar/window/JournalLists.h"

#include "Tessivar/window/WindowObjects_p.h"

#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Stroven/interface/MYDragController.h"
#include "Tessivar/window/JournalDragControllers.h"
#include "platform/store/ManagedObject.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolTip>
#include <QDropEvent>
#include <QHelpEvent>

namespace tessivar {

using window::managed;
using window::wrap;


// --- JournalTableView

JournalTableView::JournalTableView(QWidget* parent) : stroven::MYTableView(parent)
{
    // Only the visible rows are asked for their data.
    setUniformRowHeights(true);
}

void JournalTableView::setManualMode(bool on)
{
    platform::ArrayController* entries = itemModel() ? itemModel()->controller() : nullptr;
    if (on == m_manualMode || !entries)
        return;
    m_manualMode = on;
    if (on) {
        if (platform::ObjectContext* context = entries->managedObjectContext()) {
            const auto all = stroven::MyManagedObjectContext_ext::entitiesMatchingSortedBy(
                context, QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"), QStringLiteral("orderid"));
            QVariantList list;
            for (platform::ManagedObject* o : all.value_or(QList<platform::ManagedObject*>()))
                list.append(QVariant::fromValue<QObject*>(o));
            stroven::listStoreOrder(list, QStringLiteral("orderid"));
        }
        m_savedSort = entries->sortDescriptors();
        m_hasSavedSort = true;
        entries->setSortDescriptors({platform::SortDescriptor(QStringLiteral("orderid"), true)});
    } else if (m_hasSavedSort) {
        entries->setSortDescriptors(m_savedSort);
        m_hasSavedSort = false;
    }
}

void JournalTableView::orderByRecording(QObject*)
{
    setManualMode(false);
    if (platform::ArrayController* entries = itemModel() ? itemModel()->controller() : nullptr)
        entries->setSortDescriptors({platform::SortDescriptor(QStringLiteral("end_date"), false)});
}

void JournalTableView::orderByManualSort(QObject*)
{
    setManualMode(true);
}

void JournalTableView::changeRowHeight(QObject* sender)
{
    const int height = sender ? sender->property("tag").toInt() : 0;
    m_grid = height >= 21;
    stroven::MYTableView::changeRowHeight(sender);
}

void JournalTableView::awakeFromNib()
{
    stroven::MYTableView::awakeFromNib();
    m_grid = rowHeight() > 20;
}

int JournalTableView::draggingSourceOperationMaskForLocal(bool local)
{
    if (local)
        return stroven::MYTableView::draggingSourceOperationMaskForLocal(true);
    return stroven::DragOperation::Copy | stroven::DragOperation::Link;
}

void JournalTableView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    stroven::MYTableView::drawRow(painter, option, index);
    if (!m_grid)
        return;
    painter->save();
    painter->setPen(QPen(palette().color(QPalette::Mid), 0));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

QVariant JournalTableView::toolTipAt(const QModelIndex& index) const
{
    return JournalDragController::toolTipForCell(index.data(Qt::DisplayRole));
}

bool JournalTableView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QVariant tip = toolTipAt(indexAt(help->pos()));
        if (tip.isValid() && !tip.toString().isEmpty())
            QToolTip::showText(help->globalPos(), tip.toString(), viewport());
        else
            QToolTip::hideText();
        return true;
    }
    return stroven::MYTableView::viewportEvent(event);
}

void JournalTableView::startDrag(Qt::DropActions supportedActions)
{
    stroven::MYTableView::startDrag(supportedActions);
    // A drag that ended without a drop leaves no entries behind for a later foreign drop.
    stroven::detail::internalDragAndDropObject().remove(kItemListType);
}

namespace {
// A drop from another program is a copy or a link: a file manager told "moved" deletes its original.
void neverMoveFromOutside(QDropEvent* event)
{
    if (event->source() || event->dropAction() != Qt::MoveAction || !event->isAccepted())
        return;
    event->setDropAction(event->possibleActions() & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
}
} // namespace

void JournalTableView::dragMoveEvent(QDragMoveEvent* event)
{
    stroven::MYTableView::dragMoveEvent(event);
    neverMoveFromOutside(event);
}

void JournalTableView::dropEvent(QDropEvent* event)
{
    if (!event->source() && !(event->possibleActions() & (Qt::CopyAction | Qt::LinkAction))) {
        event->ignore();
        return;
    }
    stroven::MYTableView::dropEvent(event);
    neverMoveFromOutside(event);
}

// --- the tag popover

TagPropertiesPopover::TagPropertiesPopover(QWidget* parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    auto* form = new QFormLayout(this);
    m_name = new QLineEdit(this);
    m_color = new QPushButton(tr("Colour…"), this);
    m_active = new QCheckBox(tr("Active"), this);
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Colour:"), m_color);
    form->addRow(QString(), m_active);
    auto selected = [this]() { return m_tags ? managed(m_tags->selection()) : nullptr; };
    connect(m_name, &QLineEdit::editingFinished, this, [this, selected] {
        if (platform::ManagedObject* tag = selected())
            tag->setValueForKey(QStringLiteral("tag_name"), m_name->text());
    });
    connect(m_active, &QCheckBox::toggled, this, [selected](bool on) {
        if (platform::ManagedObject* tag = selected())
            tag->setValueForKey(QStringLiteral("active"), on);
    });
    connect(m_color, &QPushButton::clicked, this, [this, selected] {
        platform::ManagedObject* tag = selected();
        if (!tag)
            return;
        const QColor chosen = QColorDialog::getColor(tag->valueForKey(QStringLiteral("tag_color")).value<QColor>(), this);
        if (chosen.isValid())
            tag->setValueForKey(QStringLiteral("tag_color"), chosen);
    });
}

void TagPropertiesPopover::setRepresentedObject(platform::ArrayController* tags)
{
    m_tags = tags;
    load();
}

void TagPropertiesPopover::load()
{
    platform::ManagedObject* tag = m_tags ? managed(m_tags->selection()) : nullptr;
    m_name->setText(tag ? tag->valueForKey(QStringLiteral("tag_name")).toString() : QString());
    const QSignalBlocker block(m_active);
    m_active->setChecked(tag && tag->valueForKey(QStringLiteral("active")).toBool());
}

// --- TreeOutlineView

TreeOutlineView::TreeOutlineView(QWidget* parent) : stroven::MYTableView(parent)
{
    m_popover = new TagPropertiesPopover(this);
}

void TreeOutlineView::showProperties(QObject*)
{
    platform::ArrayController* tags = itemModel() ? itemModel()->controller() : nullptr;
    if (!tags || tags->selectionIndex() < 0)
        return;
    const int row = tags->selectionIndex();
    int lastColumn = -1;
    for (int c = header()->count() - 1; c >= 0 && lastColumn < 0; --c)
        if (!isColumnHidden(c))
            lastColumn = c;
    if (lastColumn < 0)
        return;
    const QRect cell = visualRect(itemModel()->index(row, lastColumn));
    m_popover->setRepresentedObject(tags);
    m_popover->adjustSize();
    const QPoint at = viewport()->mapToGlobal(QPoint(cell.right(), cell.top()));
    m_popover->move(at);
    m_popover->show();
    m_popover->nameField()->setFocus();
}

void TreeOutlineView::mouseDoubleClickEvent(QMouseEvent* event)
{
    stroven::MYTableView::mouseDoubleClickEvent(event);
    showProperties(this);
}

} // namespace tessivar
