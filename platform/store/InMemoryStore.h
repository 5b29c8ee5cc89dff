#pragma once
// A store that keeps its rows in memory for as long as it lives.

#include "platform/store/PersistentStore.h"

#include <QHash>

#include <map>
#include <vector>

namespace platform {

class InMemoryStore final : public PersistentStore
{
public:
    explicit InMemoryStore(std::shared_ptr<const Model> model);

    QString storeType() const override { return QStringLiteral("InMemory"); }
    QString identifier() const override { return m_uuid; }
    const Model& model() const override { return *m_model; }

    bool loadRows(const EntityDescription& entity, const RowSink& sink, QString* error) override;
    qint64 allocatePrimaryKey(const EntityDescription& entity) override;
    bool save(const StoreChanges& changes, QString* error) override;

private:
    struct Table
    {
        std::map<qint64, std::vector<QVariant>> rows;
        qint64 nextPk = 1;
    };
    std::shared_ptr<const Model> m_model;
    QString m_uuid;
    std::vector<Table> m_tables;
};

} // namespace platform
