#pragma once
// A Qt item model over an array controller's arranged objects, one row per object and one column per
// key path, for list and table views. Edits go back through the controller; sorting a column sets the
// controller's sort descriptors; bindSelectionModel keeps a view's selection and the controller's in
// step both ways.

#include "platform/store/SortDescriptor.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QString>

class QItemSelectionModel;

namespace platform {

class ArrayController;

class ArrayControllerItemModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString title;
        QString keyPath;
        bool editable = false;
        // Applied to the value for display and in reverse on edit, when set.
        QString valueTransformerName;
        // The header's tool tip.
        QString toolTip;
        // The order a click on the column stands for; the key path ascending when not given.
        SortDescriptor sortDescriptorPrototype;
    };
    // The arranged object itself, under this role.
    static constexpr int ObjectRole = Qt::UserRole + 1;
    // A column's sort-descriptor prototype, as header data.
    static constexpr int SortDescriptorPrototypeRole = Qt::UserRole + 2;

    explicit ArrayControllerItemModel(ArrayController* controller, QObject* parent = nullptr);

    void setColumns(const QList<Column>& columns);
    QList<Column> columns() const { return m_columns; }
    ArrayController* controller() const { return m_controller; }

    void bindSelectionModel(QItemSelectionModel* selection);

    // What a column shows of an object, in the display or edit role; nil for other roles.
    static QVariant columnValue(const QVariant& object, const Column& column, int role);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Rows and the root take part in drags; what a drop does is the view's business.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    void pushSelectionToView();

    QPointer<ArrayController> m_controller;
    QList<Column> m_columns;
    QPointer<QItemSelectionModel> m_selection;
    bool m_syncing = false;
};

} // namespace platform
