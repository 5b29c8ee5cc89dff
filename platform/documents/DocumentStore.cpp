#include "platform/documents/DocumentStore_p.h"

#include "platform/documents/Documents_p.h"

#include <QFile>

#include <sqlite3.h>

namespace platform::detail {

bool DocumentStore::replaceStore(std::unique_ptr<SqliteStore> store, QString* error)
{
    if (!store || store->identifier() != m_store->identifier() ||
        store->model().name() != m_store->model().name()) {
        if (error)
            *error = QStringLiteral("the new file does not hold a copy of the document's store");
        return false;
    }
    // Numbers handed out for objects not saved yet must not be handed out again by the copy.
    for (const auto& entity : store->model().entities()) {
        const size_t i = size_t(entity->index());
        const qint64 highest = i < m_highestHandedOut.size() ? m_highestHandedOut[i] : 0;
        while (store->allocatePrimaryKey(*entity) < highest) {
        }
    }
    m_store = std::move(store);
    return true;
}

qint64 DocumentStore::allocatePrimaryKey(const EntityDescription& entity)
{
    const qint64 pk = m_store->allocatePrimaryKey(entity);
    const size_t i = size_t(entity.index());
    if (m_highestHandedOut.size() <= i)
        m_highestHandedOut.resize(i + 1, 0);
    m_highestHandedOut[i] = std::max(m_highestHandedOut[i], pk);
    return pk;
}

bool DocumentStore::save(const StoreChanges& changes, QString* error)
{
    const bool ok = m_redirect ? m_redirect(changes, error) : m_store->save(changes, error);
    if (ok)
        ExternalRecords::apply(m_records, *this, changes);
    return ok;
}

bool backupDatabase(const QString& source, const QString& target, QString* error)
{
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    QString why;
    int rc = sqlite3_open_v2(source.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK)
        why = from ? QString::fromUtf8(sqlite3_errmsg(from)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (why.isEmpty()) {
        rc = sqlite3_open_v2(target.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
        if (rc != SQLITE_OK)
            why = to ? QString::fromUtf8(sqlite3_errmsg(to)) : QString::fromUtf8(sqlite3_errstr(rc));
    }
    if (why.isEmpty()) {
        sqlite3_busy_timeout(from, 5000);
        if (sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main")) {
            for (int tries = 0; tries < 100; ++tries) {
                rc = sqlite3_backup_step(backup, -1);
                if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
                    break;
                sqlite3_sleep(20);
            }
            sqlite3_backup_finish(backup);
        }
        if (sqlite3_errcode(to) != SQLITE_OK || (rc != SQLITE_DONE && rc != SQLITE_OK))
            why = QString::fromUtf8(sqlite3_errmsg(to));
    }
    sqlite3_close_v2(from);
    if (to && sqlite3_close(to) != SQLITE_OK && why.isEmpty())
        why = QStringLiteral("cannot close the copy");
    if (why.isEmpty())
        return true;
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-journal"));
    qCWarning(lcDocuments).noquote() << "cannot copy the store" << source << "to" << target << ":" << why;
    if (error)
        *error = why;
    return false;
}

} // namespace platform::detail
