#pragma once
// A file's metadata under the attribute names of the metadata index the program was designed with
// ("kMDItemDisplayName", "kMDItemContentType", ...). Linux keeps no such index; the attributes come from
// the file itself and from its user extended attributes:
// - "user.<name>" answers the attribute <name> (so "user.kMDItemDisplayName" names a file for display);
// - the freedesktop attributes answer their counterparts: "user.xdg.comment" kMDItemComment,
//   "user.xdg.origin.url" kMDItemWhereFroms, "user.xdg.tags" kMDItemUserTags, "user.xdg.creator"
//   kMDItemCreator, "user.xdg.publisher" kMDItemPublishers, "user.xdg.language" kMDItemLanguages;
// - the file system gives the rest: kMDItemContentCreationDate, kMDItemContentModificationDate,
//   kMDItemContentType, kMDItemContentTypeTree, kMDItemDisplayName (the file name), kMDItemFSName,
//   kMDItemFSSize, kMDItemKind, kMDItemPath.
// An extended attribute wins over what the file system says. Values that are not UTF-8 text are left out.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace platform::workspace {

class FileMetadata
{
public:
    using Attribute = QPair<QString, QVariant>;

    // Every attribute, ordered by name; empty when nothing is at the path. Texts, numbers, dates (UTC)
    // and lists of texts.
    static QList<Attribute> attributes(const QString& path);
    // One attribute; nil when nothing is at the path or it lacks the attribute.
    static QVariant value(const QString& path, const QString& name);
};

} // namespace platform::workspace
