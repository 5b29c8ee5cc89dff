#pragma once
// Note and scrap files: a text kept as a ".tessinoted" package (a folder holding TXT.rtf) in the
// journal's "Notes" or "Scraps" support folder, under a free name made from its title. The RTF
// holds the styled text of the document and the title in its info group.

#include "Stroven/foundation/MYURLLink.h"

#include <QString>

#include <optional>

class QTextDocument;

namespace platform {
class ObjectContext;
}

namespace tessivar {

// Writes the package at the path (which must not exist yet); the title goes into the document's
// info when there is one. False, with nothing left behind, when it could not be written.
[[nodiscard]] bool writeNoteFile(const QString& path, const std::optional<QString>& title,
                                 const QTextDocument& text);

// The note under the title (else the text's own title, else "Text <time stamp>") in "<support>/Notes";
// the link to the file named by that title, also when the file could not be written (that is
// logged). Nothing without a context or a support folder.
std::optional<stroven::MYURLLink> writeNoteTextData(platform::ObjectContext* context,
                                                    const std::optional<QString>& title,
                                                    const QTextDocument& text);
// The same in "<support>/Scraps", always titled after the text.
std::optional<stroven::MYURLLink> writeScrapTextData(platform::ObjectContext* context,
                                                     const QTextDocument& text);

// A copy of the recorded file as it is now: "${APP_SUPPORT}/Snapshots/<recid>/snapshot-<name>",
// replacing an earlier one. Only for file URLs of readable files and an entry id that is a UUID;
// nothing when the copy could not be made.
std::optional<QString> makeFileSnapshot(const QString& urlPath, const QString& recid);

namespace detail {

// The text's first sentence longer than two characters (at most about 80 characters), cleaned of
// heading marks, list dashes and runs of white space; nothing when the text gives none.
std::optional<QString> generateDocTitle(const QString& plainText);

} // namespace detail

} // namespace tessivar
