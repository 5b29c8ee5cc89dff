#pragma once
// Where a context's objects are kept between runs: SQLite (one table per entity) or memory. A context
// asks its store for every row of an entity once, hands it every insert, change and deletion of a save
// in one call, and gets object numbers from it, so object ids are fixed from the insert on.

#include "platform/store/Model.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

using SlotValues = std::unique_ptr<QVariant[]>;

// The changes of one save. Values point into the objects' slots for the duration of the call.
struct StoreChanges
{
    struct Row
    {
        const EntityDescription* entity;
        qint64 pk;
        const QVariant* values;
    };
    struct Key
    {
        const EntityDescription* entity;
        qint64 pk;
    };
    std::vector<Row> inserted;
    std::vector<Row> updated;
    std::vector<Key> deleted;
    bool isEmpty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
};

// The same changes holding copies of their values, so they can be written later, elsewhere or from
// another thread while the objects go on changing.
struct OwnedStoreChanges
{
    struct Row
    {
        const EntityDescription* entity;
        qint64 pk;
        std::vector<QVariant> values;
    };
    std::vector<Row> inserted;
    std::vector<Row> updated;
    std::vector<StoreChanges::Key> deleted;

    bool isEmpty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
    // Points into this object: valid while it lives unchanged.
    StoreChanges view() const
    {
        StoreChanges changes;
        for (const Row& r : inserted)
            changes.inserted.push_back({r.entity, r.pk, r.values.data()});
        for (const Row& r : updated)
            changes.updated.push_back({r.entity, r.pk, r.values.data()});
        changes.deleted = deleted;
        return changes;
    }
};

class PersistentStore
{
public:
    virtual ~PersistentStore() = default;

    // "SQLite" or "InMemory".
    virtual QString storeType() const = 0;
    // The store's id, part of every object id text (an upper-case UUID).
    virtual QString identifier() const = 0;
    // The file, empty for an in-memory store.
    virtual QString path() const { return {}; }
    virtual bool isReadOnly() const { return false; }
    virtual const Model& model() const = 0;

    // Every row of the entity in primary-key order; the sink takes each row's slot values.
    using RowSink = std::function<void(qint64 pk, SlotValues values)>;
    [[nodiscard]] virtual bool loadRows(const EntityDescription& entity, const RowSink& sink,
                                        QString* error) = 0;
    // About how many rows loadRows will give (never fewer than it gives, when known); -1 when unknown.
    virtual qint64 rowCountHint(const EntityDescription& entity) const
    {
        Q_UNUSED(entity);
        return -1;
    }
    // A number no object of the entity has had in this store.
    virtual qint64 allocatePrimaryKey(const EntityDescription& entity) = 0;
    // All or nothing: a failed save leaves the store as it was.
    [[nodiscard]] virtual bool save(const StoreChanges& changes, QString* error) = 0;
};

} // namespace platform
