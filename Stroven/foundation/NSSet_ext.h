#pragma once
// Set helpers. A set is any collection value: a list of distinct elements or a Qt set container.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace stroven::NSSet_ext {

// Any element; nil when empty.
QVariant firstObject(const QVariant& self);
// One element matching a predicate format text (no arguments); nil when none or when the format is bad.
QVariant firstObjectMatching(const QVariant& self, const QString& format);
// The matching elements; empty when none (unlike the array form, never nil).
QVariantList objectsMatching(const QVariant& self, const QString& format);

} // namespace stroven::NSSet_ext
