#pragma once
// Values as the rest of the system sees them: QVariant, with nil (an invalid QVariant) and the null
// object (a QVariant holding nullptr) kept apart.

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

// Objects that answer keys by themselves (managed objects, controllers); key paths reach them through
// a QObject* in a QVariant.
class KeyValueObject
{
public:
    virtual ~KeyValueObject() = default;
    virtual QVariant valueForKey(const QString& key) const = 0;
    virtual bool setValueForKey(const QString& key, const QVariant& value) = 0;
};

inline QVariant nil() { return QVariant(); }
QVariant nullObject();

inline bool isNil(const QVariant& v) { return !v.isValid(); }
bool isNullObject(const QVariant& v);
// nil or the null object
inline bool isNilOrNull(const QVariant& v) { return isNil(v) || isNullObject(v); }

bool isString(const QVariant& v);
bool isNumber(const QVariant& v);
bool isList(const QVariant& v);
bool isMap(const QVariant& v);
bool isDate(const QVariant& v);
bool isData(const QVariant& v);
bool isUrl(const QVariant& v);

// The text a value shows of itself: a string as it is, numbers in their shortest form, YES/NO as 1/0,
// dates as "yyyy-MM-dd HH:mm:ss +0000", lists and maps in the old property-list text form.
QString description(const QVariant& v);

// Equality as values compare: numbers by value whatever their type, strings exactly, lists and maps
// element by element; nil equals only nil.
bool isEqual(const QVariant& a, const QVariant& b);

// The QObject a value holds, or nullptr.
QObject* objectInValue(const QVariant& v);
// Objects by identity, every other value as isEqual compares.
bool isSameItem(const QVariant& a, const QVariant& b);

// -1, 0 or 1; numbers by value, strings by code units, dates by time. Values of different kinds
// (or nil) compare by kind so a sort is still total.
int compare(const QVariant& a, const QVariant& b);

// The KeyValueObject behind a value, or nullptr.
KeyValueObject* keyValueObject(const QVariant& v);

// One key of a map, a KeyValueObject or a QObject property. On a list, the key is asked of every
// element and the answers are collected (nil answers become the null object, as lists hold no nil).
QVariant valueForKey(const QVariant& object, const QString& key);
// Dotted key paths; a list step collects as valueForKey does. "@count" answers a list's size.
QVariant valueForKeyPath(const QVariant& object, const QString& keyPath);

// Numbers and flags the lenient way: strings are read as numbers, nil and the null object give 0/false.
qint64 integerValue(const QVariant& v);
double doubleValue(const QVariant& v);
bool boolValue(const QVariant& v);

} // namespace platform
