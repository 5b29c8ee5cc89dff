#pragma once
// The one road for writing a whole file: a new or regular file is written to a temporary file beside it
// and renamed over it, so a failed write never damages the last good file. A target that exists and is
// not a regular file (a device, a pipe) is written in place and never replaced; a folder is refused.

#include <QByteArray>
#include <QString>

namespace platform {

[[nodiscard]] bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

} // namespace platform
