#pragma once
// SQLite files made by tests, and a connection that holds one the way another program would.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace tessivar::test {

class SqliteFile
{
public:
    explicit SqliteFile(const QString& path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                            nullptr)
            != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << qPrintable(path);
    }
    ~SqliteFile() { sqlite3_close_v2(m_db); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    // Runs the statements; false (with the message in error()) when one fails.
    bool exec(const char* sql)
    {
        char* message = nullptr;
        const bool ok = sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK;
        m_error = message ? QString::fromUtf8(message) : QString();
        sqlite3_free(message);
        return ok;
    }
    // Runs them and fails the test when one fails.
    void run(const char* sql) { EXPECT_TRUE(exec(sql)) << sql << ": " << qPrintable(m_error); }
    QString error() const { return m_error; }
    sqlite3* handle() const { return m_db; }

private:
    sqlite3* m_db = nullptr;
    QString m_error;
};

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace tessivar::test
