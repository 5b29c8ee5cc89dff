#include "Stroven/interface/NSTableView_ext.h"

#include "Stroven/foundation/Bindings.h"
#include "platform/values/Values.h"

#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace stroven::NSTableView_ext {

platform::ArrayController* contentController(const QWidget* self)
{
    const std::optional<BindingInfo> info = Bindings::infoForBinding(self, QStringLiteral("content"));
    return info ? qobject_cast<platform::ArrayController*>(info->observedObject.data()) : nullptr;
}

QVariantList selectedObjects(const QWidget* self)
{
    platform::ArrayController* c = contentController(self);
    return c ? c->selectedObjects() : QVariantList();
}

QVariant objectAtRow(const QWidget* self, qint64 row)
{
    platform::ArrayController* c = contentController(self);
    if (!c || row < 0 || row >= c->arrangedCount())
        return QVariant();
    return c->arrangedObjects().at(row);
}

QVariantList objectsAtRows(const QWidget* self, const QList<int>& rows)
{
    platform::ArrayController* c = contentController(self);
    if (!c)
        return {};
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    const QVariantList arranged = c->arrangedObjects();
    QVariantList out;
    out.reserve(sorted.size());
    for (int r : sorted)
        if (r >= 0 && r < arranged.size())
            out.append(arranged.at(r));
    return out;
}

int rowOfObject(const QWidget* self, const QVariant& object)
{
    platform::ArrayController* c = contentController(self);
    if (!c)
        return -1;
    const QVariantList arranged = c->arrangedObjects();
    for (qsizetype i = 0; i < arranged.size(); ++i)
        if (platform::isSameItem(arranged.at(i), object))
            return int(i);
    return -1;
}

void selectObject(const QWidget* self, const QVariant& object)
{
    platform::ArrayController* c = contentController(self);
    if (c && rowOfObject(self, object) >= 0)
        (void)c->setSelectedObjects({object});
}

int indexOfFirstVisibleColumn(const QTreeView* self)
{
    const QHeaderView* h = self->header();
    for (int v = 0; v < h->count(); ++v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            return h->logicalIndex(v);
    return 0;
}

int indexOfLastVisibleColumn(const QTreeView* self)
{
    const QHeaderView* h = self->header();
    for (int v = h->count() - 1; v >= 0; --v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            return h->logicalIndex(v);
    return 0;
}

} // namespace stroven::NSTableView_ext
