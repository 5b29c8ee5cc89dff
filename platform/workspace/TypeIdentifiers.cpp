#include "platform/workspace/TypeIdentifiers.h"

#include "platform/workspace/MimeTypes.h"

#include <QFileInfo>

namespace platform::workspace {

namespace {

struct Pair
{
    const char* uti;
    const char* mime;
};

// The first row of a MIME type is the identifier it answers; later rows only map identifiers to it.
constexpr Pair kTable[] = {
    {"public.folder", "inode/directory"},
    {"public.data", "application/octet-stream"},
    {"public.plain-text", "text/plain"},
    {"public.utf8-plain-text", "text/plain"},
    {"public.html", "text/html"},
    {"public.xml", "application/xml"},
    {"public.rtf", "text/rtf"},
    {"public.rtf", "application/rtf"},
    {"com.apple.rtfd", "application/x-rtfd"},
    {"com.adobe.pdf", "application/pdf"},
    {"public.png", "image/png"},
    {"public.jpeg", "image/jpeg"},
    {"public.tiff", "image/tiff"},
    {"com.compuserve.gif", "image/gif"},
    {"com.apple.pict", "image/x-pict"},
    {"com.apple.webarchive", "application/x-webarchive"},
    {"com.apple.property-list", "application/x-plist"},
    {"public.zip-archive", "application/zip"},
    {"public.url", "text/x-uri"},
    {"com.apple.web-internet-location", "application/x-mswinurl"},
    {"com.apple.mail.emlx", "message/rfc822"},
    {"com.apple.addressbook.person", "text/vcard"},
    {"com.apple.ical.ics.event", "text/calendar"},
    {"com.apple.ical.ics.todo", "text/calendar"},
    {"com.pelvaro.tessivar.journal", "application/x-tessivar-journal"},
    {"com.pelvaro.tessivar.event", "application/x-tessivar-event"},
    {"com.pelvaro.tessivar.link", "application/x-tessivar-link"},
    {"com.pelvaro.tessivar.tessinoted", "application/x-tessivar-note"},
};

// Package extensions that the MIME database may not know.
constexpr Pair kPackages[] = {
    {"com.apple.rtfd", "rtfd"},
    {"com.pelvaro.tessivar.tessinoted", "tessinoted"},
};

} // namespace

QString TypeIdentifiers::forMimeType(const QString& mime)
{
    if (mime.isEmpty())
        return QString();
    for (const Pair& p : kTable)
        if (mime == QLatin1String(p.mime))
            return QString::fromLatin1(p.uti);
    return mime;
}

QString TypeIdentifiers::mimeTypeFor(const QString& identifier)
{
    if (identifier.isEmpty())
        return QString();
    for (const Pair& p : kTable)
        if (identifier == QLatin1String(p.uti))
            return QString::fromLatin1(p.mime);
    return identifier;
}

QString TypeIdentifiers::forFile(const QString& path)
{
    return treeForFile(path).value(0);
}

QStringList TypeIdentifiers::treeForFile(const QString& path)
{
    const QFileInfo fi(path);
    if (!fi.exists())
        return {};
    if (MimeTypes::isPackage(path)) {
        const QString ext = fi.suffix().toLower();
        QString uti;
        for (const Pair& p : kPackages)
            if (ext == QLatin1String(p.mime))
                uti = QString::fromLatin1(p.uti);
        return {uti, QStringLiteral("com.apple.package"), QStringLiteral("public.directory"),
                QStringLiteral("public.item")};
    }
    if (fi.isDir())
        return {QStringLiteral("public.folder"), QStringLiteral("public.directory"),
                QStringLiteral("public.item")};
    const QString mime = MimeTypes::forFile(path);
    QStringList tree;
    auto add = [&](const QString& uti) {
        if (!uti.isEmpty() && !tree.contains(uti))
            tree.append(uti);
    };
    add(forMimeType(mime));
    const QStringList parents = MimeTypes::ancestors(mime);
    for (const QString& a : parents)
        if (a != QLatin1String("application/octet-stream"))
            add(forMimeType(a));
    // The families every such type conforms to.
    const QString family = mime.section(QLatin1Char('/'), 0, 0);
    if (family == QLatin1String("text") || MimeTypes::inherits(mime, QStringLiteral("text/plain")))
        add(QStringLiteral("public.text"));
    else if (family == QLatin1String("image"))
        add(QStringLiteral("public.image"));
    else if (family == QLatin1String("audio"))
        add(QStringLiteral("public.audio"));
    else if (family == QLatin1String("video"))
        add(QStringLiteral("public.movie"));
    add(QStringLiteral("public.data"));
    add(QStringLiteral("public.item"));
    return tree;
}

} // namespace platform::workspace
