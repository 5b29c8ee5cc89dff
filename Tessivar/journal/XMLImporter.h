#pragma once
// Reads an XML journal file back into a journal: each entry element updates the entry of its id, or makes
// a new one. Relations in the file are not read. Nothing the journal holds is lost: a value the file
// does not give leaves the entry's attribute as it was.

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {
class ManagedObject;
class ObjectContext;
} // namespace platform

namespace tessivar {

class XMLImporter
{
public:
    struct Result
    {
        int inserted = 0;
        int updated = 0;
        // The reason the file was not read; empty when it was.
        QString error;
        bool ok() const { return error.isEmpty(); }
    };

    // path: the XML file (a local path or file URL text). The context is not saved.
    Result importDataToContext(const QString& path, platform::ObjectContext* context);
    // The same for bytes already read.
    Result importXmlToContext(const QByteArray& data, platform::ObjectContext* context);

    // values: what the element gives (keys of the entry attributes; a key that is absent is left alone,
    // an empty text clears). Answers whether it made a new entry; nullopt when nothing was merged.
    std::optional<bool> mergeItemWithIDInContext(const QVariantMap& values, const QString& recid,
                                                 platform::ObjectContext* context);

    // The entry elements of a parsed file: one element is a list of one.
    static QVariantList xml_obj_to_array(const QVariant& value);

private:
    // Entries of the context by recid, built at the first merge of an import and kept up to date.
    std::optional<QHash<QString, platform::ManagedObject*>> _recordcache;
};

} // namespace tessivar
