#include "Stroven/SearchEngine/IndexInfoStore_p.h"

namespace stroven::detail {

IndexInfoStore::IndexInfoStore(const QString& storePath) : m_path(storePath) {}

std::optional<QDateTime> IndexInfoStore::cdateForKey(const QString& key)
{
    const auto it = m_rows.constFind(key);
    if (it == m_rows.constEnd())
        return std::nullopt;
    return *it;
}

void IndexInfoStore::setCdateForKey(const QString& key, const QDateTime& date)
{
    m_rows.insert(key, date);
    m_changed = true;
}

bool IndexInfoStore::removeKey(const QString& key)
{
    const bool had = m_rows.remove(key) > 0;
    m_changed = m_changed || had;
    return had;
}

bool IndexInfoStore::hasChanges() const
{
    return m_changed;
}

bool IndexInfoStore::save(QString*, QString*)
{
    m_changed = false;
    return true;
}

} // namespace stroven::detail
