#pragma once
// The Sort By menu of a table: one item per titled column; choosing one makes that column's
// sort-descriptor prototype the table's only order. The item of the current first order is checked.

#include <QMenu>
#include <QPointer>
#include <QTreeView>

namespace stroven {

class MYTableSortByMenu : public QMenu
{
    Q_OBJECT
public:
    explicit MYTableSortByMenu(QWidget* parent = nullptr);

    void setTableView(QTreeView* view) { m_tableView = view; }
    QTreeView* tableView() const { return m_tableView; }
    QAction* lastParent() const { return m_lastParent; }

    void awakeFromNib();
    void resetSubMenu(QAction* item);
    void menuWillOpen();
    Q_INVOKABLE void toggleColumn(QObject* sender);

private:
    QPointer<QTreeView> m_tableView;
    QPointer<QAction> m_lastParent;
};

namespace detail {
// Hangs the menu under the item, taking it from the item it hung under before.
void hangMenuUnder(QMenu* menu, QPointer<QAction>& lastParent, QAction* item);
} // namespace detail

} // namespace stroven
