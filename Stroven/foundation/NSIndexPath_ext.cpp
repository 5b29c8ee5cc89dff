#include "Stroven/foundation/NSIndexPath_ext.h"

namespace stroven::NSIndexPath_ext {

QString pathAsString(const QList<int>& self)
{
    QString out;
    for (int i : self)
        out += QString::number(i) + u'/';
    return out;
}

QString pathAsString(const QModelIndex& self)
{
    QList<int> rows;
    for (QModelIndex i = self; i.isValid(); i = i.parent())
        rows.prepend(i.row());
    return pathAsString(rows);
}

} // namespace stroven::NSIndexPath_ext
