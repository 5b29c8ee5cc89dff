#pragma once
// Set helpers. A set is any collection value: a list of distinct elements or a Qt set container.

#include <QVariant>

namespace stroven::NSSet_ext {

// Any element; nil when empty.
QVariant firstObject(const QVariant& self);

} // namespace stroven::NSSet_ext
