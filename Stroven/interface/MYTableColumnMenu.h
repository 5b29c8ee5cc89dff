#pragma once
// The Columns menu of a table: one checkable item per titled column (in the header's order), which
// shows or hides it. Generated items carry the tag 1234; fixed items of the menu stay. One menu serves
// every "Columns" item the table validates, hanging under one at a time.

#include <QMenu>
#include <QPointer>
#include <QTreeView>

namespace stroven {

class MYTableColumnMenu : public QMenu
{
    Q_OBJECT
public:
    static constexpr int kGeneratedTag = 1234;

    explicit MYTableColumnMenu(QWidget* parent = nullptr);

    void setTableView(QTreeView* view) { m_tableView = view; }
    QTreeView* tableView() const { return m_tableView; }
    QAction* lastParent() const { return m_lastParent; }

    void awakeFromNib();
    void resetSubMenu(QAction* item);
    void menuWillOpen();
    Q_INVOKABLE void toggleColumn(QObject* sender);
    Q_INVOKABLE void showAllColumns(QObject* sender);

    // A column's menu title: the header's tool tip, else its text; null when the header gives none.
    static QString columnTitle(const QTreeView* view, int logical);
    // Logical indexes in the header's visual order.
    static QList<int> columnsInVisualOrder(const QTreeView* view);

private:
    QPointer<QTreeView> m_tableView;
    QPointer<QAction> m_lastParent;
};

} // namespace stroven
