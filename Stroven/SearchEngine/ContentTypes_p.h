#pragma once
// Content type identifiers for files and folders, answered from a table of identifiers and MIME types.

#include <QMimeType>
#include <QString>
#include <QStringList>

#include <optional>

namespace stroven::detail {

// The identifier of a MIME type (its canonical name or an alias); empty when the table has none.
QString utiForMimeType(const QString& mimeName);

// The MIME type of an identifier; empty when the table has none.
QString mimeTypeForUti(const QString& uti);

// The identifiers a file's MIME type conforms to, most specific first, ending in "public.data",
// "public.item".
QStringList utiTreeForMimeType(const QMimeType& type);

// The identifiers of a folder: a package of one of our types ("rtfd", "tessinoted" by extension, in
// any case) begins with that type; any other folder with "public.folder".
QStringList utiTreeForFolder(const QString& path);

// Whether the folder is a rich-text package ("rtfd" or "tessinoted").
bool isRichTextPackage(const QString& path);

// The tree of whatever is at the path; nil when nothing is there.
std::optional<QStringList> utiTreeForPath(const QString& path);

} // namespace stroven::detail
