#pragma once
// A new journal folder on disk, as the creation panel lays it out: the folder, its "Notes", "Images"
// and "Scraps", and "<name>.tessivar" saved once from a new journal (so its settings row is in it).

#include <QString>

namespace tessivar {

// Makes the journal folder at the path (with its parents); the journal is named after the folder's
// last component. Answers the store file's path, or a null text with the reason in *error (a folder
// that cannot be made, a store file already there, a failed save).
QString createJournalAt(const QString& folderPath, QString* error = nullptr);

} // namespace tessivar
