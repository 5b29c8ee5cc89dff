#pragma once
// In-place map writes, above all `setTo`: dotted key paths written into nested maps.

#include "Stroven/foundation/NSDictionary_ext.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace stroven::NSMutableDictionary_ext {

// Maps are values here, so the mutable forms read the same as the immutable ones.
using NSDictionary_ext::dictionaryWithPlistData;
using NSDictionary_ext::dictionaryWithPlistFile;

// Copies every key and value of the other map, overwriting.
void mergeObjectsFromDictionary(QVariantMap& self, const QVariantMap& other);

// Writes the value at the key path; nil removes the last key. Each step but the last walks into a
// nested map, made when missing; a step "name[i]" walks into element i of the list under name, or into
// a new map appended to it when the list is shorter (no padding). Any other value met on the way is
// replaced by a new map. The last part is used as a key as it stands, brackets included.
void setTo(QVariantMap& self, const QString& keyPath, const QVariant& value);

} // namespace stroven::NSMutableDictionary_ext
