#pragma once
// File names that come from outside (a drop, a transfer, a title) made safe to join to a folder.

#include <QString>

namespace tessivar::detail {

// The last component after "/" or "\", without control characters, trimmed, and at most 200 bytes
// (room for a free name's number and an extension); a null text when nothing usable is left, or
// only "." or "..".
QString plainFileName(const QString& name);

} // namespace tessivar::detail
