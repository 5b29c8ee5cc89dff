#pragma once
// Shared by the collection categories; not for other layers.

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace stroven::detail {

// The elements of any collection: a list as it is, a map's values, any other sequential container
// (sets included); nil, the null object and plain values give nothing.
QVariantList elementsOf(const QVariant& collection);

// Identity for values: only objects (QObject pointers) can be the very same; plain values never are.
bool isSameObject(const QVariant& a, const QVariant& b);

// Index of the first element equal to the object, -1 when none.
qsizetype indexOfObject(const QVariantList& list, const QVariant& object);

// Index of the first element whose value for the key is non-nil and equal to the object's; -1 when
// none or when the object has no value for the key.
qsizetype indexOfObjectMatchingKey(const QVariantList& list, const QVariant& object, const QString& key);

} // namespace stroven::detail
