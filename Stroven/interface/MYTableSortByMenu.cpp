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
    const QVariant v = view->model()->headerData(
        logical, Qt::Horizontal, platform::ArrayControllerItemModel::SortDescriptorPrototypeRole);
    if (!v.canConvert<platform::SortDescriptor>())
        return std::nullopt;
    const auto d = v.value<platform::SortDescriptor>();
    return d.isValid() ? std::optional(d) : std::nullopt;
}

} // namespace

void MYTableSortByMenu::menuWillOpen()
{
    clear();
    platform::ArrayController* c = NSTableView_ext::contentController(m_tableView);
    const QList<platform::SortDescriptor> current =
        c ? c->sortDescriptors() : QList<platform::SortDescriptor>();
    for (int logical : MYTableColumnMenu::columnsInVisualOrder(m_tableView))
        addColumnItem(logical, [this, &current](int c) {
            const auto prototype = prototypeOf(m_tableView, c);
            return prototype && !current.isEmpty() && current.first() == *prototype;
        });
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
