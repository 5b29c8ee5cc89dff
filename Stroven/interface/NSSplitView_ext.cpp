#include "Stroven/interface/NSSplitView_ext.h"

#include "Stroven/interface/MYSplitView.h"
#include "Stroven/interface/SplitLayout.h"

#include <QSplitter>

namespace stroven::NSSplitView_ext {

double positionOfDividerAtIndex(const QSplitter* self, int index)
{
    if (!self)
        return 0;
    if (const auto* own = qobject_cast<const MYSplitView*>(self))
        return split::positionOfDividerAtIndex(own->panes(), index);
    // A plain splitter's collapsed pane has size 0.
    QList<split::Pane> panes;
    const QList<int> sizes = self->sizes();
    const bool sideBySide = self->orientation() == Qt::Horizontal;
    for (int i = 0; i < self->count(); ++i) {
        const QRect g = self->widget(i)->geometry();
        panes.append({double(sideBySide ? g.x() : g.y()), double(sizes.value(i))});
    }
    return split::positionOfDividerAtIndex(panes, index);
}

} // namespace stroven::NSSplitView_ext
