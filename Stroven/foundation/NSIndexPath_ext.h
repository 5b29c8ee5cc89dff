#pragma once
// The text form of an index path: each index followed by "/", so 0, 3 is "0/3/" and the empty path "".

#include <QList>
#include <QModelIndex>
#include <QString>

namespace stroven::NSIndexPath_ext {

QString pathAsString(const QList<int>& self);
// The rows from the top level down to the index.
QString pathAsString(const QModelIndex& self);

} // namespace stroven::NSIndexPath_ext
