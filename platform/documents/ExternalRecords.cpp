#include "platform/documents/ExternalRecords.h"

#include "platform/documents/Documents_p.h"
#include "platform/files/AtomicWrite.h"
#include "platform/files/OwnerOnly.h"
#include "platform/store/EntityDescription.h"
#include "platform/values/Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform::ExternalRecords {

namespace {

bool isRecorded(const ExternalRecordOptions& options, const EntityDescription& entity)
{
    return options.entities.contains(entity.name());
}

QString objectID(const QString& storeIdentifier, const QString& entityName, qint64 pk)
{
    return QStringLiteral("x-tessivar://") + storeIdentifier + u'/' + entityName + QStringLiteral("/p") +
           QString::number(pk);
}

} // namespace

QString recordPath(const ExternalRecordOptions& options, const QString& storeIdentifier,
                   const QString& entityName, qint64 primaryKey)
{
    return options.directory + u'/' + storeIdentifier + u'/' + entityName + QStringLiteral("/_records/") +
           QString::number(primaryKey) + u'.' + options.extension;
}

QVariantMap recordFor(const StoreChanges::Row& row, const QString& storeIdentifier, const QString& storePath)
{
    QVariantMap record;
    for (const AttributeDescription& a : row.entity->attributes()) {
        const QVariant& v = row.values[a.slot];
        if (isNil(v) || isNullObject(v) || a.type == AttributeType::Transformable)
            continue;
        record.insert(a.name, v);
    }
    record.insert(storePathKey, storePath);
    record.insert(entityKey, row.entity->name());
    record.insert(objectIDKey, objectID(storeIdentifier, row.entity->name(), row.pk));
    return record;
}

void apply(const ExternalRecordOptions& options, const PersistentStore& store, const StoreChanges& changes)
{
    if (!options.isEnabled())
        return;
    const QString id = store.identifier();
    const QString storePath = store.path();
    auto write = [&](const StoreChanges::Row& row) {
        if (!isRecorded(options, *row.entity))
            return;
        const QString path = recordPath(options, id, row.entity->name(), row.pk);
        QString why;
        const QByteArray bytes = plist::toData(recordFor(row, id, storePath), options.format, &why);
        // Records hold the entries' titles and paths: their owner's only.
        if (bytes.isEmpty() || !makeOwnerOnlyFolders(QFileInfo(path).path(), &why) ||
            !writeFileAtomically(path, bytes, &why, NewFileMode::OwnerOnly))
            qCWarning(detail::lcDocuments).noquote() << "cannot write the record" << path << ":" << why;
    };
    for (const StoreChanges::Row& row : changes.inserted)
        write(row);
    for (const StoreChanges::Row& row : changes.updated)
        write(row);
    for (const StoreChanges::Key& key : changes.deleted) {
        if (!isRecorded(options, *key.entity))
            continue;
        const QString path = recordPath(options, id, key.entity->name(), key.pk);
        const QFileInfo info(path);
        // Only our own regular files go; whatever else stands there is left alone.
        if ((info.isFile() && !info.isSymLink()) && !QFile::remove(path))
            qCWarning(detail::lcDocuments).noquote() << "cannot remove the record" << path;
    }
}

} // namespace platform::ExternalRecords
