#include "Stroven/interface/MYTableMenu.h"

#include "Stroven/interface/MYTableColumnMenu.h"
#include "Stroven/interface/MenuTargetAction_p.h"
#include "Stroven/interface/object_tag.h"

namespace stroven::detail {

TableMenu::TableMenu(QWidget* parent) : QMenu(parent)
{
    awakeFromNib();
}

void TableMenu::awakeFromNib()
{
    connect(this, &QMenu::aboutToShow, this, &TableMenu::menuWillOpen, Qt::UniqueConnection);
}

void TableMenu::resetSubMenu(QAction* item)
{
    if (m_lastParent && m_lastParent != item)
        m_lastParent->setMenu(static_cast<QMenu*>(nullptr));
    if (item)
        item->setMenu(this);
    m_lastParent = item;
}

void TableMenu::addColumnItem(int logical, const std::function<bool(int)>& checked)
{
    const QString title = MYTableColumnMenu::columnTitle(m_tableView, logical);
    if (title.isEmpty())
        return;
    auto* item = new QAction(title, this);
    set_object_tag(item, MYTableColumnMenu::kGeneratedTag);
    // The logical index tells columns with equal titles apart.
    item->setData(logical);
    item->setCheckable(true);
    item->setChecked(checked(logical));
    setTargetAction(item, this, "toggleColumn");
    addAction(item);
}

} // namespace stroven::detail
