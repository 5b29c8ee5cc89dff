#pragma once
// Values to descriptors and back (the tables are in platform/scripting/DescriptorConversion.h), and the
// descriptor extensions.

#include "platform/scripting/Descriptor.h"

#include <QDateTime>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace stroven {

// A number becomes a 32-bit integer (fraction cut off), a text "utxt", a date "ldt ", a map a record of
// "usrf" labels, a list a list; no descriptor for nil and any other kind of value.
platform::Descriptor Object2AppleEvent(const QVariant& value);
// The converted elements in order; elements of other kinds are left out.
platform::Descriptor Array2AppleEvent(const QVariantList& array);
// A record with a "usrf" list of the keys and converted values; entries of other kinds are left out.
platform::Descriptor Dictionary2AppleEvent(const QVariantMap& dictionary);

// Texts, booleans, integers, lists, records, dates and resolvable aliases; nil for other types.
QVariant AppleEvent2Object(const platform::Descriptor& descriptor);
// The descriptor coerced to a list, its items converted; items that convert to nil are left out.
QVariantList AppleEvent2Array(const platform::Descriptor& descriptor);
// The descriptor coerced to a record: "usrf" labels give text keys, other keywords the decimal text of
// their four-character code; entries with a nil key or value are left out.
QVariantMap AppleEvent2Dictionary(const platform::Descriptor& descriptor);

namespace NSAppleEventDescriptor_ext {

QVariantList arrayValue(const platform::Descriptor& descriptor);
QVariantMap dictionaryValue(const platform::Descriptor& descriptor);
// "ldt ": the date as whole seconds since 1 January 1904.
platform::Descriptor descriptorWithDate(const QDateTime& date);
platform::Descriptor initWithDate(const QDateTime& date);

} // namespace NSAppleEventDescriptor_ext

} // namespace stroven
