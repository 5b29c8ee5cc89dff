#pragma once
// Uniform type identifiers ("public.png", "com.pelvaro.tessivar.event") for the MIME types they stand
// for, as far as the program names them: content types in metadata, queries and pasteboard flavours.
// A MIME type without an identifier of its own is its own identifier, and the other way round.

#include <QString>
#include <QStringList>

namespace platform::workspace {

class TypeIdentifiers
{
public:
    static QString forMimeType(const QString& mime);
    static QString mimeTypeFor(const QString& identifier);
    // The identifier of what is at the path (a package by its extension); null when nothing is there.
    static QString forFile(const QString& path);
    // The identifier of the file and every identifier it conforms to, most specific first, ending in
    // "public.data" or "public.directory", then "public.item". Empty when nothing is at the path.
    static QStringList treeForFile(const QString& path);
};

} // namespace platform::workspace
