#include "Stroven/SearchEngine/ContentTypes_p.h"

#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

namespace stroven::detail {

namespace {

struct TypePair
{
    const char* uti;
    const char* mime;
};

// Types that the index, the extractors and file kinds care about; the first row of an identifier gives
// its MIME type.
constexpr TypePair kTypes[] = {
    {"public.plain-text", "text/plain"},
    {"public.html", "text/html"},
    {"public.xhtml", "application/xhtml+xml"},
    {"public.xml", "application/xml"},
    {"public.rtf", "application/rtf"},
    {"com.adobe.pdf", "application/pdf"},
    {"public.json", "application/json"},
    {"public.c-source", "text/x-csrc"},
    {"public.c-header", "text/x-chdr"},
    {"public.c-plus-plus-source", "text/x-c++src"},
    {"public.c-plus-plus-header", "text/x-c++hdr"},
    {"public.objective-c-source", "text/x-objcsrc"},
    {"public.python-script", "text/x-python3"},
    {"public.python-script", "text/x-python"},
    {"public.shell-script", "application/x-shellscript"},
    {"public.perl-script", "application/x-perl"},
    {"public.ruby-script", "application/x-ruby"},
    {"com.netscape.javascript-source", "application/javascript"},
    {"public.css", "text/css"},
    {"net.daringfireball.markdown", "text/markdown"},
    {"public.comma-separated-values-text", "text/csv"},
    {"public.tab-separated-values-text", "text/tab-separated-values"},
    {"public.log", "text/x-log"},
    {"org.oasis-open.opendocument.text", "application/vnd.oasis.opendocument.text"},
    {"org.oasis-open.opendocument.spreadsheet", "application/vnd.oasis.opendocument.spreadsheet"},
    {"org.openxmlformats.wordprocessingml.document",
     "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
    {"org.openxmlformats.spreadsheetml.sheet",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    {"com.microsoft.word.doc", "application/msword"},
    {"com.microsoft.excel.xls", "application/vnd.ms-excel"},
    {"public.jpeg", "image/jpeg"},
    {"public.png", "image/png"},
    {"public.tiff", "image/tiff"},
    {"com.compuserve.gif", "image/gif"},
    {"public.svg-image", "image/svg+xml"},
    {"public.mpeg-4", "video/mp4"},
    {"public.mp3", "audio/mpeg"},
    {"public.zip-archive", "application/zip"},
    {"public.folder", "inode/directory"},
};

// Families by the MIME type's top-level part, placed after the specific types.
constexpr TypePair kFamilies[] = {
    {"public.text", "text/"},
    {"public.image", "image/"},
    {"public.audio", "audio/"},
    {"public.movie", "video/"},
};

struct Tables
{
    QHash<QString, QString> utiByMime; // canonical MIME name -> identifier
    QHash<QString, QString> mimeByUti;

    Tables()
    {
        const QMimeDatabase db;
        for (const TypePair& t : kTypes) {
            const QString uti = QString::fromLatin1(t.uti);
            const QString mime = QString::fromLatin1(t.mime);
            const QMimeType type = db.mimeTypeForName(mime);
            utiByMime.insert(type.isValid() ? type.name() : mime, uti);
            if (!mimeByUti.contains(uti))
                mimeByUti.insert(uti, mime);
        }
    }

    static const Tables& shared()
    {
        static const Tables tables;
        return tables;
    }
};

void appendUnique(QStringList& list, const QString& uti)
{
    if (!uti.isEmpty() && !list.contains(uti))
        list.append(uti);
}

} // namespace

QString utiForMimeType(const QString& mimeName)
{
    const Tables& tables = Tables::shared();
    const auto it = tables.utiByMime.constFind(mimeName);
    if (it != tables.utiByMime.constEnd())
        return *it;
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeName);
    return type.isValid() ? tables.utiByMime.value(type.name()) : QString();
}

QString mimeTypeForUti(const QString& uti)
{
    return Tables::shared().mimeByUti.value(uti);
}

QStringList utiTreeForMimeType(const QMimeType& type)
{
    QStringList tree;
    if (type.isValid()) {
        const Tables& tables = Tables::shared();
        appendUnique(tree, tables.utiByMime.value(type.name()));
        const QStringList ancestors = type.allAncestors();
        for (const QString& ancestor : ancestors)
            appendUnique(tree, tables.utiByMime.value(ancestor));
        QStringList names = ancestors;
        names.prepend(type.name());
        for (const TypePair& family : kFamilies)
            for (const QString& name : std::as_const(names))
                if (name.startsWith(QLatin1String(family.mime)))
                    appendUnique(tree, QString::fromLatin1(family.uti));
    }
    appendUnique(tree, QStringLiteral("public.data"));
    appendUnique(tree, QStringLiteral("public.item"));
    return tree;
}

QStringList utiTreeForFolder(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    QStringList tree;
    if (extension == QLatin1String("tessinoted"))
        tree.append(QStringLiteral("com.pelvaro.tessivar.tessinoted"));
    if (!tree.isEmpty() || extension == QLatin1String("rtfd"))
        tree << QStringLiteral("com.apple.rtfd") << QStringLiteral("com.apple.package");
    else
        tree.append(QStringLiteral("public.folder"));
    tree << QStringLiteral("public.directory") << QStringLiteral("public.item");
    return tree;
}

bool isRichTextPackage(const QString& path)
{
    return utiTreeForFolder(path).first() != QLatin1String("public.folder");
}

std::optional<QStringList> utiTreeForPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return std::nullopt;
    if (info.isDir())
        return utiTreeForFolder(path);
    return utiTreeForMimeType(QMimeDatabase().mimeTypeForFile(info));
}

} // namespace stroven::detail
