#pragma once
// The Recent Folders and Recent Files link folders: one symbolic link per path of the recorder's
// folder and file stacks, in the folders named by the user defaults "recent_dirs_location" and
// "recent_files_location", while "create_dirstack" is on.

#include <QString>
#include <QStringList>

namespace tessivar {

// Rebuild the link folder from the stack (the link of a path is named after its last component, or
// "<parent> ▸ <name>" when another item holds that name), remove the folder's links that no path
// needs any more, and leave in the stack the paths that have a name, each once, in stack order. Only
// symbolic links in the folder are ever removed. Nothing while create_dirstack is off.
void makeLinkDir(QStringList& folderStack);
void makeLinkFiles(QStringList& fileStack);

// A symbolic link whose target exists.
bool linkExists(const QString& path);
// A symbolic link at linkPath to target; false when it was not made.
bool mkl(const QString& target, const QString& linkPath);

} // namespace tessivar
