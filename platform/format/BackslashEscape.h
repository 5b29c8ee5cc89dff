#pragma once
// The backslash escapes text formats share: "\\\\", "\\n", "\\t" and "\\r".

#include <QString>

namespace platform {

// Appends the escape of a backslash, newline, tab or carriage return and answers true; appends nothing
// and answers false for any other character, which the caller's format writes its own way.
bool appendBackslashEscape(QString& out, QChar c);

} // namespace platform
