#pragma once
// JSON text of values and values of JSON text, shared by the list, map and string categories and the
// web views. Values JSON cannot hold: the null object is null, a nil map value leaves its key out, a
// date is "yyyy-MM-dd'T'HH:mm:ss'Z'" (UTC), data is base64, NaN and infinities are null, anything else
// is its description.

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace stroven::detail {

// Compact JSON text of a list, a map or a string (a string as a quoted, escaped JSON string);
// other values as their JSON value.
QString jsonText(const QVariant& value);
// The top-level object or array of UTF-8 JSON data; nil (with *error) when it is not one.
QVariant jsonValue(const QByteArray& data, QString* error = nullptr);

} // namespace stroven::detail
