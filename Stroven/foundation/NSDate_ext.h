#pragma once
// Date shorthands. An invalid date is nil: comparisons with it answer NO.

#include <QDateTime>

namespace stroven::NSDate_ext {

// Now minus the seconds, in UTC.
QDateTime dateWithTimeIntervalAgo(double seconds);
// Strictly later / strictly earlier.
bool isAfter(const QDateTime& self, const QDateTime& other);
bool isBefore(const QDateTime& self, const QDateTime& other);

} // namespace stroven::NSDate_ext
