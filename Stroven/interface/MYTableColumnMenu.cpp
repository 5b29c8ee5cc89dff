#include "Stroven/interface/MYTableColumnMenu.h"

#include "Stroven/foundation/mymacros.h"
#include "Stroven/interface/MYTableSortByMenu.h"
#include "Stroven/interface/MenuTargetAction_p.h"

#include <QHeaderView>

namespace stroven {

namespace detail {

void hangMenuUnder(QMenu* menu, QPointer<QAction>& lastParent, QAction* item)
{
    if (lastParent && lastParent != item)
        lastParent->setMenu(static_cast<QMenu*>(nullptr));
    if (item)
        item->setMenu(menu);
    lastParent = item;
}

} // namespace detail

MYTableColumnMenu::MYTableColumnMenu(QWidget* parent) : QMenu(parent)
{
    awakeFromNib();
}

void MYTableColumnMenu::awakeFromNib()
{
    connect(this, &QMenu::aboutToShow, this, &MYTableColumnMenu::menuWillOpen, Qt::UniqueConnection);
}

void MYTableColumnMenu::resetSubMenu(QAction* item)
{
    detail::hangMenuUnder(this, m_lastParent, item);
}

QString MYTableColumnMenu::columnTitle(const QTreeView* view, int logical)
{
    const QAbstractItemModel* model = view ? view->model() : nullptr;
    if (!model)
        return QString();
    const QVariant tip = model->headerData(logical, Qt::Horizontal, Qt::ToolTipRole);
    if (!str_isNullOrEmpty(tip))
        return tip.toString();
    const QVariant text = model->headerData(logical, Qt::Horizontal, Qt::DisplayRole);
    return str_isNullOrEmpty(text) ? QString() : text.toString();
}

QList<int> MYTableColumnMenu::columnsInVisualOrder(const QTreeView* view)
{
    QList<int> out;
    if (!view || !view->model())
        return out;
    const QHeaderView* h = view->header();
    for (int v = 0; v < h->count(); ++v)
        out.append(h->logicalIndex(v));
    return out;
}

void MYTableColumnMenu::menuWillOpen()
{
    const QList<QAction*> items = actions();
    for (QAction* a : items)
        if (a->property("tag").toInt() == kGeneratedTag) {
            removeAction(a);
            delete a;
        }
    for (int logical : columnsInVisualOrder(m_tableView)) {
        const QString title = columnTitle(m_tableView, logical);
        if (title.isEmpty())
            continue;
        auto* item = new QAction(title, this);
        item->setProperty("tag", kGeneratedTag);
        // The logical index tells columns with equal titles apart.
        item->setData(logical);
        item->setCheckable(true);
        item->setChecked(!m_tableView->isColumnHidden(logical));
        detail::setTargetAction(item, this, "toggleColumn");
        addAction(item);
    }
}

void MYTableColumnMenu::toggleColumn(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    if (!item || !m_tableView || !item->data().isValid())
        return;
    const int logical = item->data().toInt();
    if (logical < 0 || logical >= m_tableView->header()->count())
        return;
    const bool show = m_tableView->isColumnHidden(logical);
    m_tableView->setColumnHidden(logical, !show);
    item->setChecked(show);
}

void MYTableColumnMenu::showAllColumns(QObject*)
{
    if (!m_tableView)
        return;
    for (int i = 0; i < m_tableView->header()->count(); ++i)
        m_tableView->setColumnHidden(i, false);
    const QList<QAction*> items = actions();
    for (QAction* a : items)
        if (a->property("tag").toInt() == kGeneratedTag)
            a->setChecked(true);
}

} // namespace stroven
