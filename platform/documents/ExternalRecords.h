#pragma once
// Record files: one small property-list file per stored object of the chosen entities, written after
// every save that inserted or changed the object and removed when its deletion is saved, so that tools
// which only look at files (previews, the event search) can find and show single objects. The layout
// and keys are written down in docs/store-format.md ("Record files").

#include "platform/plist/PropertyList.h"
#include "platform/store/PersistentStore.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace platform {

struct ExternalRecordOptions
{
    QString directory; // records go below it; no records when empty
    QString extension; // without the dot
    plist::Format format = plist::Format::Xml;
    QStringList entities; // entities whose objects have records

    bool isEnabled() const { return !directory.isEmpty() && !extension.isEmpty() && !entities.isEmpty(); }
};

namespace ExternalRecords {

// The key of the record that holds the path of the object's store file.
inline const QString storePathKey = QStringLiteral("_store_path");
// The keys of the object's entity name and object id text.
inline const QString entityKey = QStringLiteral("_entity");
inline const QString objectIDKey = QStringLiteral("_object_id");

// "<directory>/<store id>/<entity>/_records/<object number>.<extension>".
QString recordPath(const ExternalRecordOptions& options, const QString& storeIdentifier,
                   const QString& entityName, qint64 primaryKey);

// The record of one row: every attribute that has a value a property list can hold, and the keys above.
QVariantMap recordFor(const StoreChanges::Row& row, const QString& storeIdentifier, const QString& storePath);

// Writes the records of the inserted and updated rows and removes those of the deleted ones. Record
// files are side files of a save that already succeeded: a failure is logged, never reported.
void apply(const ExternalRecordOptions& options, const PersistentStore& store, const StoreChanges& changes);

} // namespace ExternalRecords

} // namespace platform
