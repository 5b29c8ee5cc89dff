#include "Stroven/interface/MYTableMenu.h"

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

} // namespace stroven::detail
