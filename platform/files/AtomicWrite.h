#pragma once
// The one road for writing a whole file: a new or regular file is written to a temporary file beside it
// and renamed over it, so a failed write never damages the last good file. A target that exists and is
// not a regular file (a device, a pipe) is written in place and never replaced; a folder is refused.

#include <QByteArray>
#include <QString>

namespace platform {

// What a file that was not there gets: the umask's mode, or readable by its owner only (0600). A file
// that was there keeps its mode either way.
enum class NewFileMode { Default, OwnerOnly };

[[nodiscard]] bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr,
                                       NewFileMode mode = NewFileMode::Default);

} // namespace platform
