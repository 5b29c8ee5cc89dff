#include "Stroven/interface/MYTableColumnMenu.h"

#include "Stroven/foundation/mymacros.h"
#include "Stroven/interface/MenuTargetAction_p.h"
#include "Stroven/interface/object_tag.h"

#include <QHeaderView>

namespace stroven {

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
        if (object_tag(a) == kGeneratedTag) {
            removeAction(a);
            delete a;
        }
    for (int logical : columnsInVisualOrder(m_tableView))
        addColumnItem(logical, [this](int c) { return !m_tableView->isColumnHidden(c); });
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
        if (object_tag(a) == kGeneratedTag)
            a->setChecked(true);
}

} // namespace stroven
