#pragma once
// Map reads by key path and property-list loading and saving.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace stroven::NSDictionary_ext {

QVariant get(const QVariantMap& self, const QString& keyPath);
// nil when there is no value; a list as it is; any other value as a one-element list.
QVariant arrayForKeyPath(const QVariantMap& self, const QString& keyPath);
// The values that match a predicate format text (no arguments); empty when none.
QVariantList objectsMatching(const QVariantMap& self, const QString& format);

// The property list of the file or data; nil when it cannot be read. The top level is not checked.
QVariant dictionaryWithPlistFile(const QString& path);
QVariant dictionaryWithPlistData(const QByteArray& data);

// The receiver as an XML property list; a null QByteArray when it is not a valid property list.
QByteArray plistData(const QVariantMap& self);

// The map as compact JSON text.
QString JSONString(const QVariantMap& self);
// The top-level value of UTF-8 JSON data, whichever kind it is; nil when the data is no JSON object
// or array.
QVariant dictionaryWithJSONData(const QByteArray& data);
QVariant dictionaryWithJSONDataError(const QByteArray& data, QString* error);
// "key=value" pairs joined by "&", in key order: the key as it is, the value's description escaped.
QString URLEncodedString(const QVariantMap& self);

} // namespace stroven::NSDictionary_ext
