#pragma once
// Our values to descriptors and back, by fixed tables.
//
// To a descriptor: a number (booleans and reals included) becomes a 32-bit integer of its integer
// value (fraction cut off, true is 1); a text "utxt"; a date "ldt "; a map a record holding its
// entries as a "usrf" list of text labels and values; a list a list. Anything else (nil, data, URLs, the
// null object) has no descriptor, and is left out of lists and records.
//
// From a descriptor: the text types give a text, "true"/"fals"/"bool" a boolean, "shor"/"long"/"magn"
// an int, "list" a list, "reco" a map, "ldt " a UTC date, "alis" the file URL of an existing file.
// Everything else (reals among them) gives nil, and is left out of lists and maps.

#include "platform/scripting/Descriptor.h"

#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace platform {

// Tests number, text, date, map, list in this order.
Descriptor descriptorFromValue(const QVariant& value);
// Elements tested number, date, text, list, map.
Descriptor listDescriptorFromList(const QVariantList& list);
// Values tested number, text, date, list, map.
Descriptor recordDescriptorFromMap(const QVariantMap& map);

QVariant valueFromDescriptor(const Descriptor& d);
// The descriptor coerced to a list; items that convert to nil are left out.
QVariantList listFromDescriptor(const Descriptor& d);
// The descriptor coerced to a record: "usrf" pairs give text keys; any other keyword is keyed by the
// decimal text of its four-character code as a 32-bit integer ("pnam" -> "1886282093"). Entries whose
// key or value is nil are left out; a later equal key replaces an earlier one.
QVariantMap mapFromDescriptor(const Descriptor& d);

// The key a standard (non-user) record keyword gets in a map.
QString recordKeywordKey(DescType keyword);
// The key a "usrf" label gets: its text, or the description of another value; nothing when the label
// converts to nil.
std::optional<QString> recordLabelKey(const Descriptor& label);

} // namespace platform
