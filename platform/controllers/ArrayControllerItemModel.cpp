#include "platform/controllers/ArrayControllerItemModel.h"

#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ValueTransformer.h"
#include "platform/values/Values.h"

#include <QItemSelectionModel>

namespace platform {

ArrayControllerItemModel::ArrayControllerItemModel(ArrayController* controller, QObject* parent)
    : QAbstractTableModel(parent), m_controller(controller)
{
    connect(controller, &ArrayController::arrangedObjectsChanged, this, [this] {
        beginResetModel();
        endResetModel();
        pushSelectionToView();
    });
    connect(controller, &ArrayController::arrangedObjectsUpdated, this, [this](const QList<int>& rows) {
        for (int r : rows)
            if (r >= 0 && r < rowCount())
                emit dataChanged(index(r, 0), index(r, std::max(0, columnCount() - 1)));
    });
    connect(controller, &ArrayController::selectionChanged, this,
            &ArrayControllerItemModel::pushSelectionToView);
}

void ArrayControllerItemModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int ArrayControllerItemModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_controller ? 0 : m_controller->arrangedCount();
}

int ArrayControllerItemModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ArrayControllerItemModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_controller || index.row() >= m_controller->arrangedCount())
        return {};
    const QVariant object = m_controller->arrangedObjects().at(index.row());
    if (role == ObjectRole)
        return object;
    return columnValue(object, m_columns.at(index.column()), role);
}

QVariant ArrayControllerItemModel::columnValue(const QVariant& object, const Column& c, int role)
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    QVariant v = valueForKeyPath(object, c.keyPath);
    if (!c.valueTransformerName.isEmpty())
        if (const ValueTransformer* t = ValueTransformer::forName(c.valueTransformerName))
            v = t->transformedValue(v);
    if (isNilOrNull(v))
        return {};
    if (role == Qt::DisplayRole && (isList(v) || isMap(v) || keyValueObject(v)))
        return description(v);
    return v;
}

bool ArrayControllerItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_controller || !m_columns.at(index.column()).editable)
        return false;
    const Column& c = m_columns.at(index.column());
    QVariant v = value;
    if (!c.valueTransformerName.isEmpty()) {
        const ValueTransformer* t = ValueTransformer::forName(c.valueTransformerName);
        if (!t || !t->allowsReverseTransformation())
            return false;
        v = t->reverseTransformedValue(value);
    }
    if (!m_controller->setValueForKeyPathOfArrangedObject(index.row(), c.keyPath, v))
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant ArrayControllerItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const Column& c = m_columns.at(section);
    switch (role) {
    case Qt::DisplayRole:
        return c.title;
    case Qt::ToolTipRole:
        return c.toolTip.isEmpty() ? QVariant() : QVariant(c.toolTip);
    case SortDescriptorPrototypeRole:
        if (c.sortDescriptorPrototype.isValid())
            return QVariant::fromValue(c.sortDescriptorPrototype);
        return c.keyPath.isEmpty() ? QVariant() : QVariant::fromValue(SortDescriptor(c.keyPath, true));
    default:
        return QAbstractTableModel::headerData(section, orientation, role);
    }
}

Qt::ItemFlags ArrayControllerItemModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index) | Qt::ItemIsDropEnabled;
    if (index.isValid())
        f |= Qt::ItemIsDragEnabled;
    if (index.isValid() && m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return f;
}

Qt::DropActions ArrayControllerItemModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
}

Qt::DropActions ArrayControllerItemModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
}

void ArrayControllerItemModel::sort(int column, Qt::SortOrder order)
{
    if (!m_controller || column < 0 || column >= m_columns.size())
        return;
    m_controller->setSortDescriptors(
        {SortDescriptor(m_columns.at(column).keyPath, order == Qt::AscendingOrder)});
}

void ArrayControllerItemModel::bindSelectionModel(QItemSelectionModel* selection)
{
    m_selection = selection;
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncing || !m_controller || !m_selection)
            return;
        QList<int> rows;
        for (const QModelIndex& i : m_selection->selectedRows())
            rows.append(i.row());
        m_syncing = true;
        m_controller->setSelectionIndexes(rows);
        m_syncing = false;
    });
    pushSelectionToView();
}

void ArrayControllerItemModel::pushSelectionToView()
{
    if (m_syncing || !m_selection || !m_controller)
        return;
    QItemSelection wanted;
    const int last = std::max(0, columnCount() - 1);
    for (int r : m_controller->selectionIndexes())
        wanted.select(index(r, 0), index(r, last));
    m_syncing = true;
    m_selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

} // namespace platform
