#pragma once
// Files that are not sound journal stores, made with plain SQLite and file writes: a store whose
// entry table's first page is overwritten, a truncated store, a foreign WAL database, a database
// without tables, an empty file, a text file and a store of a newer format.

#include "Tessivar/journal/JournalModel.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <memory>

namespace tessivar::test {

// Runs the statements on the file with plain SQLite; false when one fails.
inline bool runSql(const QString& path, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A journal store with entries enough to fill several pages.
inline bool writeStoreWithEntries(const QString& path, int entries = 200)
{
    auto store = platform::SqliteStore::open(path, journalModel());
    if (!store)
        return false;
    platform::ObjectContext context(journalModel());
    if (!context.setPersistentStore(std::move(store)))
        return false;
    for (int i = 0; i < entries; ++i) {
        platform::ManagedObject* e = context.insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Window %1 ").arg(i).repeated(8));
        e->setValueForKey(QStringLiteral("url_path"),
                          QStringLiteral("file://localhost/tmp/file%1.txt").arg(i));
    }
    return context.save();
}

// The first page of the entry table overwritten: the file still opens, its entries cannot be read.
inline bool damageEntryTable(const QString& path)
{
    int root = 0, pageSize = 0;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'JournalEntry'", -1, &st,
                           nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            root = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &st, nullptr);
        if (sqlite3_step(st) == SQLITE_ROW)
            pageSize = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    QFile file(path);
    if (root < 2 || pageSize <= 0 || !file.open(QIODevice::ReadWrite) ||
        !file.seek(qint64(root - 1) * pageSize))
        return false;
    return file.write(QByteArray(pageSize, '\xA5')) == pageSize;
}

struct DamagedInput
{
    const char* name;
    // Makes the file at the path; false when it could not.
    bool (*make)(const QString& path);
    // A piece of the reason the open gives.
    const char* reason;
};

inline const DamagedInput kDamagedInputs[] = {
    {"damaged table page", [](const QString& p) { return writeStoreWithEntries(p) && damageEntryTable(p); },
     "malformed"},
    {"truncated store",
     [](const QString& p) {
         QFile f(p);
         return writeStoreWithEntries(p) && f.resize(f.size() / 2);
     },
     "damaged"},
    {"foreign WAL database",
     [](const QString& p) {
         return runSql(
             p,
             "PRAGMA journal_mode=WAL; CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine');");
     },
     "WAL mode"},
    {"database without tables",
     [](const QString& p) { return runSql(p, "CREATE TABLE gone (x); DROP TABLE gone;"); }, "holds no store"},
    {"empty file",
     [](const QString& p) {
         QFile f(p);
         return f.open(QIODevice::WriteOnly);
     },
     "empty"},
    {"text file",
     [](const QString& p) {
         QFile f(p);
         return f.open(QIODevice::WriteOnly) && f.write("Dear diary,\n") > 0;
     },
     "not an SQLite database"},
    {"store of a newer format",
     [](const QString& p) {
         return writeStoreWithEntries(p, 1) &&
                runSql(p, "UPDATE _store_meta SET value = 2 WHERE key = 'format_version'");
     },
     "newer format"},
};

} // namespace tessivar::test
