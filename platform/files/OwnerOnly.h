#pragma once
// Files and folders that only their owner can read: what the program makes new for a user's journal
// (titles, paths, window texts) is 0600 or 0700, whatever the umask; what is already there keeps its mode.

#include <QString>

namespace platform {

// The folder and each missing parent, every one made here with mode 0700; folders already there are
// left as they are. True when a folder stands at the path afterwards; else the reason in *error.
[[nodiscard]] bool makeOwnerOnlyFolders(const QString& path, QString* error = nullptr);

// A new empty file with mode 0600; fails (with the reason) when anything is there already.
[[nodiscard]] bool createOwnerOnlyFile(const QString& path, QString* error = nullptr);

} // namespace platform
