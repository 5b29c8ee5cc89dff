#pragma once
// The store a persistent document hands its context: it stands for the document's store file and
// can move to a copy of that file (Save As, a save to another place) without the context noticing,
// since the copy keeps the store id and every object number. After each save it writes the record
// files of the saved changes.

#include "platform/documents/ExternalRecords.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/SqliteStore.h"

#include <functional>
#include <memory>

namespace platform::detail {

class DocumentStore final : public PersistentStore
{
public:
    explicit DocumentStore(std::unique_ptr<SqliteStore> store) : m_store(std::move(store)) {}

    SqliteStore& current() const { return *m_store; }
    // Takes a store opened on a copy of the current file; false (and the store dropped) when it is not
    // a copy of the same store.
    bool replaceStore(std::unique_ptr<SqliteStore> store, QString* error);

    void setRecordOptions(const ExternalRecordOptions& options) { m_records = options; }
    const ExternalRecordOptions& recordOptions() const { return m_records; }

    // While set, a save hands its changes to the redirect in place of the current store (which the
    // redirect may replace); the records follow whichever store stands after it.
    using Redirect = std::function<bool(const StoreChanges& changes, QString* error)>;
    void setRedirect(Redirect redirect) { m_redirect = std::move(redirect); }

    QString storeType() const override { return m_store->storeType(); }
    QString identifier() const override { return m_store->identifier(); }
    QString path() const override { return m_store->path(); }
    bool isReadOnly() const override { return m_store->isReadOnly(); }
    const Model& model() const override { return m_store->model(); }
    bool loadRows(const EntityDescription& entity, const RowSink& sink, QString* error) override
    {
        return m_store->loadRows(entity, sink, error);
    }
    qint64 rowCountHint(const EntityDescription& entity) const override
    {
        return m_store->rowCountHint(entity);
    }
    qint64 allocatePrimaryKey(const EntityDescription& entity) override;
    bool save(const StoreChanges& changes, QString* error) override;

private:
    std::unique_ptr<SqliteStore> m_store;
    ExternalRecordOptions m_records;
    Redirect m_redirect;
    std::vector<qint64> m_highestHandedOut; // by entity index
};

// Copies the database at source to target with SQLite's online backup; the target file is made or
// overwritten. Nothing is left at target when the copy fails.
[[nodiscard]] bool backupDatabase(const QString& source, const QString& target, QString* error);

} // namespace platform::detail
