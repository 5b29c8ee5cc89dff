#pragma once
// What the Columns and Sort By menus share: the table they list, and the one item they hang under at a
// time; they rebuild their items whenever they are about to open.

#include <QMenu>
#include <QPointer>
#include <QTreeView>

#include <functional>

namespace stroven::detail {

class TableMenu : public QMenu
{
    Q_OBJECT
public:
    explicit TableMenu(QWidget* parent = nullptr);

    void setTableView(QTreeView* view) { m_tableView = view; }
    QTreeView* tableView() const { return m_tableView; }
    QAction* lastParent() const { return m_lastParent; }

    // The menu is its own delegate: it rebuilds as it opens.
    void awakeFromNib();
    // Hangs the menu under the item, taking it from the item it hung under before.
    void resetSubMenu(QAction* item);
    virtual void menuWillOpen() = 0;

protected:
    // Adds one generated item (tag 1234) for a titled column, checked as given, sending toggleColumn.
    // Columns without a title get none.
    void addColumnItem(int logical, const std::function<bool(int logical)>& checked);
    QPointer<QTreeView> m_tableView;

private:
    QPointer<QAction> m_lastParent;
};

} // namespace stroven::detail
