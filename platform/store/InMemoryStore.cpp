#include "platform/store/InMemoryStore.h"

#include <QUuid>

namespace platform {

InMemoryStore::InMemoryStore(std::shared_ptr<const Model> model)
    : m_model(std::move(model)), m_uuid(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()),
      m_tables(m_model->entities().size())
{
}

bool InMemoryStore::loadRows(const EntityDescription& entity, const RowSink& sink, QString*)
{
    const Table& t = m_tables.at(size_t(entity.index()));
    for (const auto& [pk, row] : t.rows) {
        SlotValues values(new QVariant[row.size()]);
        for (size_t i = 0; i < row.size(); ++i)
            values[i] = row[i];
        sink(pk, std::move(values));
    }
    return true;
}

qint64 InMemoryStore::allocatePrimaryKey(const EntityDescription& entity)
{
    return m_tables.at(size_t(entity.index())).nextPk++;
}

bool InMemoryStore::save(const StoreChanges& changes, QString*)
{
    auto put = [&](const StoreChanges::Row& r) {
        const int n = r.entity->attributeCount();
        m_tables.at(size_t(r.entity->index())).rows[r.pk] = std::vector<QVariant>(r.values, r.values + n);
    };
    for (const auto& k : changes.deleted)
        m_tables.at(size_t(k.entity->index())).rows.erase(k.pk);
    for (const auto& r : changes.inserted)
        put(r);
    for (const auto& r : changes.updated)
        put(r);
    return true;
}

} // namespace platform
