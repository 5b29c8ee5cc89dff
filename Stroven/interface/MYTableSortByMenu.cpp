#include "Stroven/interface/MYTableSortByMenu.h"

#include "Stroven/interface/MYTableColumnMenu.h"
#include "Stroven/interface/MenuTargetAction_p.h"
#include "Stroven/interface/NSTableView_ext.h"
#include "platform/controllers/ArrayControllerItemModel.h"

#include <QHeaderView>

namespace stroven {

namespace {

std::optional<platform::SortDescriptor> prototypeOf(const QTreeView* view, int logical)
{
    if (!view || !view->model())
        return std::nullopt;
    const QVariant v = view->model()->headerData(logical, Qt::Horizontal,
                                                 platform::ArrayControllerItemModel::SortDescriptorPrototypeRole);
    if (!v.canConvert<platform::SortDescriptor>())
        return std::nullopt;
    const auto d = v.value<platform::SortDescriptor>();
    return d.isValid() ? std::optional(d) : std::nullopt;
}

} // namespace

MYTableSortByMenu::MYTableSortByMenu(QWidget* parent) : QMenu(parent)
{
    awakeFromNib();
}

void MYTableSortByMenu::awakeFromNib()
{
    connect(this, &QMenu::aboutToShow, this, &MYTableSortByMenu::menuWillOpen, Qt::UniqueConnection);
}

void MYTableSortByMenu::resetSubMenu(QAction* item)
{
    detail::hangMenuUnder(this, m_lastParent, item);
}

void MYTableSortByMenu::menuWillOpen()
{
    clear();
    platform::ArrayController* c = NSTableView_ext::contentController(m_tableView);
    const QList<platform::SortDescriptor> current = c ? c->sortDescriptors() : QList<platform::SortDescriptor>();
    for (int logical : MYTableColumnMenu::columnsInVisualOrder(m_tableView)) {
        const QString title = MYTableColumnMenu::columnTitle(m_tableView, logical);
        if (title.isEmpty())
            continue;
        auto* item = new QAction(title, this);
        item->setProperty("tag", MYTableColumnMenu::kGeneratedTag);
        item->setData(logical);
        item->setCheckable(true);
        const auto prototype = prototypeOf(m_tableView, logical);
        item->setChecked(prototype && !current.isEmpty() && current.first() == *prototype);
        detail::setTargetAction(item, this, "toggleColumn");
        addAction(item);
    }
}

void MYTableSortByMenu::toggleColumn(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    if (!item || !m_tableView || !item->data().isValid())
        return;
    const auto prototype = prototypeOf(m_tableView, item->data().toInt());
    platform::ArrayController* c = NSTableView_ext::contentController(m_tableView);
    if (prototype && c)
        c->setSortDescriptors({*prototype});
}

} // namespace stroven
