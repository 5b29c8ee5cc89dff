#include "platform/workspace/FileMetadata.h"

#include "platform/workspace/ExtendedAttributes.h"
#include "platform/workspace/MimeTypes.h"
#include "platform/workspace/TypeIdentifiers.h"

#include <QDateTime>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace platform::workspace {

namespace {

struct Alias
{
    const char* xattr;
    const char* attribute;
    bool list;
};

constexpr Alias kAliases[] = {
    {"xdg.comment", "kMDItemComment", false},     {"xdg.origin.url", "kMDItemWhereFroms", true},
    {"xdg.tags", "kMDItemUserTags", true},        {"xdg.creator", "kMDItemCreator", false},
    {"xdg.publisher", "kMDItemPublishers", true}, {"xdg.language", "kMDItemLanguages", true},
};

const char* const kFileAttributes[] = {
    "kMDItemContentCreationDate",
    "kMDItemContentModificationDate",
    "kMDItemContentType",
    "kMDItemContentTypeTree",
    "kMDItemDisplayName",
    "kMDItemFSName",
    "kMDItemFSSize",
    "kMDItemKind",
    "kMDItemPath",
};

std::optional<QString> text(const QByteArray& bytes)
{
    QByteArray b = bytes;
    // Some writers store the C string's terminator too.
    while (b.endsWith('\0'))
        b.chop(1);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = decoder(b);
    if (decoder.hasError())
        return std::nullopt;
    return s;
}

QVariant fromXattr(const QByteArray& bytes, bool list)
{
    const std::optional<QString> s = text(bytes);
    if (!s)
        return QVariant();
    if (!list)
        return *s;
    QStringList items;
    const QStringList parts = s->split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& p : parts)
        items.append(p.trimmed());
    return items;
}

QVariant fromFile(const QFileInfo& fi, const QString& name)
{
    if (name == QLatin1String("kMDItemContentCreationDate")) {
        const QDateTime t = fi.birthTime();
        return t.isValid() ? QVariant(t.toUTC()) : QVariant();
    }
    if (name == QLatin1String("kMDItemContentModificationDate"))
        return fi.lastModified().toUTC();
    if (name == QLatin1String("kMDItemContentType"))
        return TypeIdentifiers::forFile(fi.absoluteFilePath());
    if (name == QLatin1String("kMDItemContentTypeTree"))
        return TypeIdentifiers::treeForFile(fi.absoluteFilePath());
    if (name == QLatin1String("kMDItemDisplayName") || name == QLatin1String("kMDItemFSName"))
        return fi.fileName();
    if (name == QLatin1String("kMDItemFSSize"))
        return fi.isDir() ? QVariant() : QVariant(fi.size());
    if (name == QLatin1String("kMDItemKind")) {
        const QString kind = MimeTypes::comment(MimeTypes::forFile(fi.absoluteFilePath()));
        return kind.isEmpty() ? QVariant() : QVariant(kind);
    }
    if (name == QLatin1String("kMDItemPath"))
        return fi.absoluteFilePath();
    return QVariant();
}

} // namespace

QVariant FileMetadata::value(const QString& path, const QString& name)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || name.isEmpty() || !fi.exists())
        return QVariant();
    if (std::optional<QByteArray> v = ExtendedAttributes::value(path, name)) {
        const QVariant r = fromXattr(*v, false);
        if (r.isValid())
            return r;
    }
    for (const Alias& a : kAliases) {
        if (name != QLatin1String(a.attribute))
            continue;
        if (std::optional<QByteArray> v = ExtendedAttributes::value(path, QLatin1String(a.xattr)))
            return fromXattr(*v, a.list);
    }
    return fromFile(fi, name);
}

QList<FileMetadata::Attribute> FileMetadata::attributes(const QString& path)
{
    const QFileInfo fi(path);
    if (path.isEmpty() || !fi.exists())
        return {};
    QList<Attribute> result;
    auto put = [&](const QString& name, const QVariant& v) {
        if (!v.isValid())
            return;
        for (Attribute& a : result)
            if (a.first == name) {
                a.second = v;
                return;
            }
        result.append({name, v});
    };
    for (const char* name : kFileAttributes)
        put(QLatin1String(name), fromFile(fi, QLatin1String(name)));
    // Aliases first, so that "user.<name>" wins over an alias of the same attribute, as in value().
    const QStringList names = ExtendedAttributes::names(path);
    for (const Alias& a : kAliases)
        if (names.contains(QLatin1String(a.xattr)))
            if (std::optional<QByteArray> v = ExtendedAttributes::value(path, QLatin1String(a.xattr)))
                put(QLatin1String(a.attribute), fromXattr(*v, a.list));
    for (const QString& n : names) {
        if (std::any_of(std::begin(kAliases), std::end(kAliases),
                        [&](const Alias& a) { return n == QLatin1String(a.xattr); }))
            continue;
        if (std::optional<QByteArray> v = ExtendedAttributes::value(path, n))
            put(n, fromXattr(*v, false));
    }
    std::sort(result.begin(), result.end(),
              [](const Attribute& a, const Attribute& b) { return a.first < b.first; });
    return result;
}

} // namespace platform::workspace
