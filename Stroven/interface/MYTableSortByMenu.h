#pragma once
// The Sort By menu of a table: one item per titled column; choosing one makes that column's
// sort-descriptor prototype the table's only order. The item of the current first order is checked.

#include "Stroven/interface/MYTableMenu.h"

namespace stroven {

class MYTableSortByMenu : public detail::TableMenu
{
    Q_OBJECT
public:
    explicit MYTableSortByMenu(QWidget* parent = nullptr) : TableMenu(parent) {}

    void menuWillOpen() override;
    Q_INVOKABLE void toggleColumn(QObject* sender);
};

} // namespace stroven
