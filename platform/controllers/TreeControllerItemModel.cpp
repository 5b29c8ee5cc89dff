#include "platform/controllers/TreeControllerItemModel.h"

#include "platform/controllers/TreeController.h"
#include "platform/values/Values.h"

#include <QItemSelectionModel>

namespace platform {

TreeControllerItemModel::TreeControllerItemModel(TreeController* controller, QObject* parent)
    : QAbstractItemModel(parent), m_controller(controller)
{
    connect(controller, &TreeController::arrangedObjectsAboutToChange, this, [this] { beginResetModel(); });
    connect(controller, &TreeController::arrangedObjectsChanged, this, [this] {
        endResetModel();
        pushSelectionToView();
    });
    connect(controller, &TreeController::selectionChanged, this, &TreeControllerItemModel::pushSelectionToView);
}

void TreeControllerItemModel::setColumns(const QList<Column>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

TreeNode* TreeControllerItemModel::parentNodeOf(const QModelIndex& parent) const
{
    if (!m_controller)
        return nullptr;
    if (!parent.isValid())
        return m_controller->arrangedRoot();
    return parent.model() == this ? static_cast<TreeNode*>(parent.internalPointer()) : nullptr;
}

const TreeNode* TreeControllerItemModel::nodeForIndex(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this ? static_cast<const TreeNode*>(index.internalPointer())
                                                     : nullptr;
}

QModelIndex TreeControllerItemModel::indexForNode(const TreeNode* node, int column) const
{
    if (!node || !node->parentNode() || !m_controller)
        return {};
    const QList<int> path = node->indexPath();
    return createIndex(path.last(), column, const_cast<TreeNode*>(node));
}

QModelIndex TreeControllerItemModel::index(int row, int column, const QModelIndex& parent) const
{
    TreeNode* p = parentNodeOf(parent);
    if (!p || row < 0 || column < 0 || column >= columnCount())
        return {};
    const QList<TreeNode*> children = p->childNodes();
    if (row >= children.size())
        return {};
    return createIndex(row, column, children.at(row));
}

QModelIndex TreeControllerItemModel::parent(const QModelIndex& child) const
{
    const TreeNode* n = nodeForIndex(child);
    if (!n || !n->parentNode() || !n->parentNode()->parentNode())
        return {};
    return indexForNode(n->parentNode());
}

int TreeControllerItemModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    TreeNode* p = parentNodeOf(parent);
    return p ? int(p->childNodes().size()) : 0;
}

int TreeControllerItemModel::columnCount(const QModelIndex&) const
{
    return int(m_columns.size());
}

QVariant TreeControllerItemModel::data(const QModelIndex& index, int role) const
{
    const TreeNode* n = nodeForIndex(index);
    if (!n || index.column() >= m_columns.size())
        return {};
    if (role == ObjectRole)
        return n->representedObject();
    return ArrayControllerItemModel::columnValue(n->representedObject(), m_columns.at(index.column()), role);
}

bool TreeControllerItemModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const TreeNode* n = nodeForIndex(index);
    if (role != Qt::EditRole || !n || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString key = m_columns.at(index.column()).keyPath;
    const QVariant object = n->representedObject();
    bool done = false;
    if (KeyValueObject* kvo = keyValueObject(object))
        done = kvo->setValueForKey(key, value);
    else if (QObject* o = objectInValue(object))
        done = o->setProperty(key.toUtf8().constData(), value);
    if (done)
        emit dataChanged(index, index);
    return done;
}

QVariant TreeControllerItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).title;
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags TreeControllerItemModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractItemModel::flags(index) | Qt::ItemIsDropEnabled;
    const TreeNode* n = nodeForIndex(index);
    if (!n)
        return f;
    f |= Qt::ItemIsDragEnabled;
    if (m_columns.at(index.column()).editable)
        f |= Qt::ItemIsEditable;
    return m_flagsHook ? m_flagsHook(n, index.column(), f) : f;
}

Qt::DropActions TreeControllerItemModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
}

Qt::DropActions TreeControllerItemModel::supportedDropActions() const
{
    return Qt::CopyAction | Qt::LinkAction | Qt::MoveAction;
}

void TreeControllerItemModel::bindSelectionModel(QItemSelectionModel* selection)
{
    m_selection = selection;
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_syncing || !m_controller || !m_selection)
            return;
        QList<QList<int>> paths;
        for (const QModelIndex& i : m_selection->selectedRows())
            if (const TreeNode* n = nodeForIndex(i))
                paths.append(n->indexPath());
        m_syncing = true;
        m_controller->setSelectionIndexPaths(paths);
        m_syncing = false;
    });
    pushSelectionToView();
}

void TreeControllerItemModel::pushSelectionToView()
{
    if (m_syncing || !m_selection || !m_controller)
        return;
    QItemSelection wanted;
    const int last = std::max(0, columnCount() - 1);
    for (const TreeNode* n : m_controller->selectedNodes())
        wanted.select(indexForNode(n, 0), indexForNode(n, last));
    m_syncing = true;
    m_selection->select(wanted, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

} // namespace platform
