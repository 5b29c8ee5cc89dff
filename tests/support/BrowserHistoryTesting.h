#pragma once
// Browser history databases as the browsers lay them out: Chromium's `urls` (microseconds since
// 1601) and Firefox's `moz_places` (microseconds since 1970, kept in write-ahead-log mode).

#include "support/SqliteTesting.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace tessivar::test {

struct Visit {
    const char* url;
    const char* title;
    int minutesAgo;
};

inline qint64 unixMicrosAgo(int minutes)
{
    return (QDateTime::currentMSecsSinceEpoch() - qint64(minutes) * 60000) * 1000;
}

inline void insertVisits(SqliteFile& db, const char* table, const char* timeColumn, const std::vector<Visit>& visits,
                         qint64 epochOffsetMicros)
{
    for (const Visit& v : visits) {
        sqlite3_stmt* s = nullptr;
        const QByteArray sql = QByteArray("INSERT INTO ") + table + "(url, title, " + timeColumn + ") VALUES (?, ?, ?)";
        ASSERT_EQ(sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &s, nullptr), SQLITE_OK);
        sqlite3_bind_text(s, 1, v.url, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, v.title, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(s, 3, unixMicrosAgo(v.minutesAgo) + epochOffsetMicros);
        EXPECT_EQ(sqlite3_step(s), SQLITE_DONE);
        sqlite3_finalize(s);
    }
}

// <profile folder>/History
inline void writeChromiumHistory(const QString& path, const std::vector<Visit>& visits)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    SqliteFile db(path);
    db.run("CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT, url LONGVARCHAR, title LONGVARCHAR, "
           "visit_count INTEGER DEFAULT 0 NOT NULL, typed_count INTEGER DEFAULT 0 NOT NULL, "
           "last_visit_time INTEGER NOT NULL, hidden INTEGER DEFAULT 0 NOT NULL)");
    insertVisits(db, "urls", "last_visit_time", visits, qint64(11644473600) * 1000000);
}

// <profile folder>/places.sqlite; the answer stays open so the visits stay in the log only.
inline std::unique_ptr<SqliteFile> writeFirefoxPlaces(const QString& path, const std::vector<Visit>& visits)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    auto db = std::make_unique<SqliteFile>(path);
    db->run("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
            "CREATE TABLE moz_places(id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, "
            "rev_host LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, "
            "typed INTEGER DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER, "
            "guid TEXT, foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL)");
    insertVisits(*db, "moz_places", "last_visit_date", visits, 0);
    return db;
}

} // namespace tessivar::test
