#pragma once
// A Qt item model over a tree controller's arranged nodes: one row per node under its parent, one
// column per key path, for outline and column views. bindSelectionModel keeps a view's selection and
// the controller's selection paths in step both ways. The controller makes its nodes again on every
// rearrangement, so the model resets then.

#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ArrayControllerItemModel.h"
#include "platform/controllers/TreeController.h"

#include <QAbstractItemModel>
#include <QPointer>

#include <functional>

class QItemSelectionModel;

namespace platform {

class TreeController;
class TreeNode;

class TreeControllerItemModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    using Column = ArrayControllerItemModel::Column;
    // The node's represented object, under this role.
    static constexpr int ObjectRole = ArrayControllerItemModel::ObjectRole;
    // Lets a view narrow (or widen) an item's flags, e.g. group rows that cannot be selected.
    using FlagsHook = std::function<Qt::ItemFlags(const TreeNode* node, int column, Qt::ItemFlags flags)>;

    explicit TreeControllerItemModel(TreeController* controller, QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    QList<Column> columns() const { return m_columns; }
    TreeController* controller() const { return m_controller; }
    void setFlagsHook(FlagsHook hook) { m_flagsHook = std::move(hook); }

    void bindSelectionModel(QItemSelectionModel* selection);

    // Null for the invisible root (an invalid index) and for an index of another model.
    const TreeNode* nodeForIndex(const QModelIndex& index) const;
    QModelIndex indexForNode(const TreeNode* node, int column = 0) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;

private:
    TreeNode* parentNodeOf(const QModelIndex& parent) const;
    void pushSelectionToView();

    QPointer<TreeController> m_controller;
    QList<Column> m_columns;
    FlagsHook m_flagsHook;
    QPointer<QItemSelectionModel> m_selection;
    bool m_syncing = false;
};

} // namespace platform
