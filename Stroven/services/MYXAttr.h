#pragma once
// Property lists kept in a file's extended attributes (the user namespace, "user." added to each name).
// Every call acts on the path itself, never on the target of a link.

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace stroven {

// Domain "xmeta" (-1 invalid path, -2 property-list conversion, -3 data too big) or "posix" (errno);
// the text is also in userInfo["info"].
struct MYXAttrError
{
    QString domain;
    int code = 0;
    QVariantMap userInfo;
    QString info() const { return userInfo.value(QStringLiteral("info")).toString(); }
};

class MYXAttr
{
public:
    static constexpr qsizetype kMaxValueBytes = 4096;

    // nil value removes the attribute; else it is stored as a binary property list of at most 4096 bytes.
    static std::optional<MYXAttrError> setXAttrForKeyPath(const QVariant& value, const QString& key,
                                                          const QString& path);
    // nil without an error for a missing attribute or a name the file system does not take.
    static QVariant getXAttrPath(const QString& key, const QString& path, std::optional<MYXAttrError>* error);
    // The "org.openmetainfo*" and "kMDItemOM*" attributes that can be read; nil for an empty path or a
    // file without attributes.
    static std::optional<QVariantMap> openMetaDictForPath(const QString& path);
    // Writes every entry, ignoring their errors; always 0.
    static int restoreOpenMetaDictToFile(const QVariantMap& dict, const QString& path);
};

// "errno error: %d, %s" with the system's message.
QString xatt_errnoString(int error);

} // namespace stroven
