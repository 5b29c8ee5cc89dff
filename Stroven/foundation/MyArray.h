#pragma once
// Read-only list helpers; every list answered is new. Collections given as arguments may be lists,
// sets or maps (their values); nil counts as empty unless said otherwise.

#include "Stroven/foundation/PredicateArgument.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace stroven::MyArray {

QVariantList arrayWithSet(const QVariant& set);

// Every element equal to the object goes.
QVariantList arrayByRemovingObject(const QVariantList& self, const QVariant& object);
// In order; an element is dropped when an equal one came before.
QVariantList arrayWithUniqueValues(const QVariantList& self);
// In order; an element is dropped when an earlier one had an equal value for the key. Elements
// without a value for the key are all kept.
QVariantList arrayWithUniqueValuesForKey(const QVariantList& self, const QString& key);
// Stable sort on the key's values.
QVariantList sortedArrayUsingKeyAscending(const QVariantList& self, const QString& key, bool ascending);
QVariantList reversedArray(const QVariantList& self);
// The receiver's elements the other lacks, then the other's elements the receiver lacks.
QVariantList objectsNotInCommonToArray(const QVariantList& self, const QVariantList& other);
// The elements both hold, each equal object once (a later one takes the earlier one's place).
QVariantList objectsCommonToArray(const QVariantList& self, const QVariantList& other);
// How many of the other's elements the receiver holds (repeats count each time).
qint64 countObjectsCommonToArray(const QVariantList& self, const QVariantList& other);

// The value at the key path with null markers dropped: nil for nil, the null object or an empty list.
QVariant get(const QVariantList& self, const QString& keyPath);
QVariant firstObject(const QVariantList& self);
// The first n+1 elements, or all when there are fewer.
QVariantList topObjects(const QVariantList& self, qint64 n);
// NO for nil; YES for an empty collection.
bool containsAllObjectIn(const QVariantList& self, const QVariant& collection);
bool containsAnyObjectIn(const QVariantList& self, const QVariant& collection);
// Predicate filters. No predicate (nil, or a format that does not parse) matches nothing.
bool containsObjectMatching(const QVariantList& self, const PredicateArgument& predicate);
// nil when none matches.
QVariant firstObjectMatching(const QVariantList& self, const PredicateArgument& predicate);
// The key's values of the matching elements in order, the null object standing for a missing value.
QVariantList valueForKeyMatching(const QVariantList& self, const QString& key,
                                 const PredicateArgument& predicate);
// The matching elements; nil for no predicate and when none matches.
QVariant objectsMatching(const QVariantList& self, const PredicateArgument& predicate);

// The elements' descriptions joined by the separator.
QString join(const QVariantList& self, const QString& separator);

// JSON

// The list as compact JSON text (see Json_p.h for values JSON cannot hold).
QString JSONString(const QVariantList& self);
// The top-level value of UTF-8 JSON data, whichever kind it is; nil when the data is no JSON object
// or array.
QVariant arrayWithJSONData(const QByteArray& data);
QVariant arrayWithJSONDataError(const QByteArray& data, QString* error);

} // namespace stroven::MyArray
