#pragma once
// The Columns menu of a table: one checkable item per titled column (in the header's order), which
// shows or hides it. Generated items carry the tag 1234; fixed items of the menu stay. One menu serves
// every "Columns" item the table validates, hanging under one at a time.

#include "Stroven/interface/MYTableMenu.h"

namespace stroven {

class MYTableColumnMenu : public detail::TableMenu
{
    Q_OBJECT
public:
    static constexpr int kGeneratedTag = 1234;

    explicit MYTableColumnMenu(QWidget* parent = nullptr) : TableMenu(parent) {}

    void menuWillOpen() override;
    Q_INVOKABLE void toggleColumn(QObject* sender);
    Q_INVOKABLE void showAllColumns(QObject* sender);

    // A column's menu title: the header's tool tip, else its text; null when the header gives none.
    static QString columnTitle(const QTreeView* view, int logical);
    // Logical indexes in the header's visual order.
    static QList<int> columnsInVisualOrder(const QTreeView* view);
};

} // namespace stroven
