#pragma once
// In-place list operations: queue and stack steps, uniqueness and merge by equality or by a key's value.
// Two objects match on a key when the candidate's value for it is non-nil and equal to the object's.

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

namespace stroven::NSMutableArray_ext {

QVariantList arrayWithSet(const QVariant& set);
void addObjectsFromSet(QVariantList& self, const QVariant& collection);
void addObjectsFromEnumeration(QVariantList& self, const QVariant& enumeration);

// Inserts at index 0; answers the element that was first before (nil when empty).
QVariant pushObject(QVariantList& self, const QVariant& object);
QVariant popObject(QVariantList& self);
QVariant shiftObject(QVariantList& self);
void removeFirstObject(QVariantList& self);

// nil for nil; an equal element present is answered and nothing is added; else appended and answered.
QVariant addUniqueObject(QVariantList& self, const QVariant& object);
// nil for nil; an equal element present is replaced in place and answered; else appended and answered.
QVariant mergeObject(QVariantList& self, const QVariant& object);

// nil when the object, the key or the object's value for the key is missing. A matching element is
// answered (nil when it is the very same object) and nothing is added; else appended and answered.
QVariant addUniqueObjectMatchingKey(QVariantList& self, const QVariant& object, const QString& key);
// The first matching element is replaced and answered; else the object is appended and answered.
QVariant mergeObjectMatchingKey(QVariantList& self, const QVariant& object, const QString& key);
// The first matching element is removed and answered; nil when none.
QVariant removeObjectMatchingKey(QVariantList& self, const QVariant& object, const QString& key);

// NO for nil; YES when at least one element was appended (or found as the very same object).
bool addUniqueObjectsFromArray(QVariantList& self, const QVariant& collection);
// NO for nil; YES when the collection had an element.
bool mergeObjectsFromArray(QVariantList& self, const QVariant& collection);
// YES when at least one element was appended.
bool addUniqueObjectsFromArrayMatchingKey(QVariantList& self, const QVariant& collection, const QString& key);
// YES when at least one element had a value for the key.
bool mergeObjectsFromArrayMatchingKey(QVariantList& self, const QVariant& collection, const QString& key);

// Takes the element out and inserts it at `to` when that is below the count after removal, else
// appends it. Indexes out of range change nothing.
void moveObjectAtIndexToIndex(QVariantList& self, qint64 from, qint64 to);

// Removes every element equal to one that matches the format (parsed without arguments) and answers
// how many elements matched; 0 when the format does not parse.
quint32 removeObjectsMatching(QVariantList& self, const QString& format);

// The property list of the file (or file URL) with mutable containers; nil when unreadable. The top
// level is not checked. Only file URLs are read.
QVariant arrayWithContentsOfFile(const QString& path);
QVariant arrayWithContentsOfURL(const QUrl& url);

} // namespace stroven::NSMutableArray_ext
