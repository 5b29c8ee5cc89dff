#include "platform/fulltext/FullTextIndex.h"

#include "platform/fulltext/FullTextQuery.h"

#include <QByteArray>
#include <QLoggingCategory>

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcFullText, "platform.fulltext", QtInfoMsg)

namespace platform {

namespace {

constexpr int kSchemaVersion = 1;
// Virtual-machine steps between two looks at the clock during a search.
constexpr int kProgressSteps = 1000;

// The key table gives every document its row, so a key is found through its unique index, never by a
// scan; the FTS5 row of a document has the same rowid.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE documents(id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE);"
    "CREATE VIRTUAL TABLE fulltext USING fts5(text, tokenize = 'unicode61 remove_diacritics 2');"
    "PRAGMA user_version = 1;"
    "COMMIT;";

class Statement
{
public:
    Statement() = default;
    ~Statement() { finalize(); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepare(sqlite3* db, const char* sql)
    {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) == SQLITE_OK;
    }
    void finalize()
    {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
    }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

// One use of a prepared statement; resets it at the end so that no statement is left active across a
// COMMIT, and keeps bound texts alive until then.
class Use
{
public:
    explicit Use(const Statement& s) : m_stmt(s.get()) {}
    ~Use()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    void bind(int index, const QString& text)
    {
        QByteArray& bytes = m_texts.at(size_t(index - 1));
        bytes = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, bytes.constData(), int(bytes.size()), SQLITE_STATIC);
    }
    void bind(int index, qint64 value) { sqlite3_bind_int64(m_stmt, index, value); }
    int step() { return sqlite3_step(m_stmt); }
    sqlite3_stmt* get() const { return m_stmt; }

private:
    sqlite3_stmt* m_stmt;
    std::array<QByteArray, 2> m_texts;
};

QString columnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

struct SearchDeadline
{
    std::chrono::steady_clock::time_point at;
    bool reached = false;
};

int stopAtDeadline(void* context)
{
    auto* deadline = static_cast<SearchDeadline*>(context);
    if (std::chrono::steady_clock::now() >= deadline->at)
        deadline->reached = true;
    return deadline->reached ? 1 : 0;
}

} // namespace

struct FullTextIndex::Private
{
    QString filePath;
    sqlite3* db = nullptr;
    bool inTransaction = false;
    mutable QString lastError;

    Statement begin, commit, rollback;
    Statement findId, insertKey, writeText, deleteText, deleteKey, count, search;

    void setError(const QString& what, const QString& why) const
    {
        lastError = QString(filePath + QStringLiteral(": ") + what + QStringLiteral(": ") + why);
    }
    bool fail(const QString& what, const QString& why) const
    {
        setError(what, why);
        qCWarning(lcFullText, "%s", qUtf8Printable(lastError));
        return false;
    }
    bool failSql(const QString& what)
    {
        QString why = QString::fromUtf8(sqlite3_errmsg(db));
        if (transactionWasLost())
            why += QStringLiteral(" (pending changes were lost)");
        return fail(what, why);
    }
    // Disk-full, I/O and interrupt errors can make SQLite roll the whole transaction back.
    bool transactionWasLost()
    {
        if (!inTransaction || !sqlite3_get_autocommit(db))
            return false;
        inTransaction = false;
        return true;
    }
    // Operations on a closed index are ignored quietly.
    bool requireOpen(const char* what) const
    {
        if (!db)
            setError(QString::fromUtf8(what), QStringLiteral("the index is closed"));
        return db != nullptr;
    }

    bool exec(const Statement& s, const char* what)
    {
        Use use(s);
        return use.step() == SQLITE_DONE || failSql(QString::fromUtf8(what));
    }
    bool beginIfNeeded()
    {
        if (inTransaction)
            return true;
        if (!exec(begin, "begin"))
            return false;
        inTransaction = true;
        return true;
    }
    // The row of the key, 0 when absent, -1 on failure.
    qint64 rowOf(const QString& key)
    {
        Use use(findId);
        use.bind(1, key);
        switch (use.step()) {
        case SQLITE_ROW:
            return sqlite3_column_int64(findId.get(), 0);
        case SQLITE_DONE:
            return 0;
        default:
            failSql(QStringLiteral("look-up"));
            return -1;
        }
    }

    bool openDatabase();
    bool prepareStatements();
    void closeDatabase();
};

bool FullTextIndex::Private::openDatabase()
{
    const QByteArray path = filePath.toLocal8Bit();
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return fail(QStringLiteral("open"), QStringLiteral("not a regular file"));
    } else {
        if (errno != ENOENT)
            return fail(QStringLiteral("open"), QString::fromLocal8Bit(std::strerror(errno)));
        // Made here rather than by SQLite so that it is never readable by others, not even for a moment;
        // SQLite gives its journal the same mode.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return fail(QStringLiteral("create"), QString::fromLocal8Bit(std::strerror(errno)));
        if (fd >= 0)
            ::close(fd);
    }

    // Never SQLITE_OPEN_CREATE: the file exists now, and a vanished one is not silently remade.
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE, nullptr) !=
        SQLITE_OK) {
        failSql(QStringLiteral("open"));
        closeDatabase();
        return false;
    }
    if (sqlite3_db_readonly(db, "main") == 1) {
        // SQLite falls back to reading only; the index is opened for writing or not at all.
        fail(QStringLiteral("open"), QStringLiteral("the file is read-only"));
        closeDatabase();
        return false;
    }
    sqlite3_busy_timeout(db, 1000);

    // A file that is not a database fails here, on its first read.
    Statement probe;
    if (!probe.prepare(db, "SELECT (SELECT count(*) FROM sqlite_schema),"
                           " (SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND"
                           "  name IN ('documents', 'fulltext')),"
                           " (SELECT user_version FROM pragma_user_version)")) {
        failSql(QStringLiteral("open"));
        closeDatabase();
        return false;
    }
    qint64 objects = 0, ours = 0, version = 0;
    {
        Use use(probe);
        if (use.step() != SQLITE_ROW) {
            failSql(QStringLiteral("open"));
            probe.finalize();
            closeDatabase();
            return false;
        }
        objects = sqlite3_column_int64(probe.get(), 0);
        ours = sqlite3_column_int64(probe.get(), 1);
        version = sqlite3_column_int64(probe.get(), 2);
    }
    probe.finalize();

    if (objects == 0) {
        // An empty database (the file just made, or one left by a failed creation) holds nothing to lose.
        ::chmod(path.constData(), 0600);
        char* message = nullptr;
        if (sqlite3_exec(db, kCreateSchema, nullptr, nullptr, &message) != SQLITE_OK) {
            fail(QStringLiteral("create"), QString::fromUtf8(message));
            sqlite3_free(message);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            closeDatabase();
            return false;
        }
    } else if (ours != 2 || version != kSchemaVersion) {
        // Someone else's database, or one of a later version: leave it as it is.
        fail(QStringLiteral("open"), QStringLiteral("not a full-text index of a known version"));
        closeDatabase();
        return false;
    }

    if (!prepareStatements()) {
        failSql(QStringLiteral("open"));
        closeDatabase();
        return false;
    }
    return true;
}

bool FullTextIndex::Private::prepareStatements()
{
    // OR REPLACE also heals a text row left without its key by an earlier failed write.
    return begin.prepare(db, "BEGIN IMMEDIATE") && commit.prepare(db, "COMMIT") &&
           rollback.prepare(db, "ROLLBACK") &&
           findId.prepare(db, "SELECT id FROM documents WHERE key = ?1") &&
           insertKey.prepare(db, "INSERT INTO documents(key) VALUES (?1)") &&
           writeText.prepare(db, "INSERT OR REPLACE INTO fulltext(rowid, text) VALUES (?1, ?2)") &&
           deleteText.prepare(db, "DELETE FROM fulltext WHERE rowid = ?1") &&
           deleteKey.prepare(db, "DELETE FROM documents WHERE id = ?1") &&
           count.prepare(db, "SELECT count(*) FROM documents") &&
           search.prepare(db, "SELECT documents.key, -fulltext.rank FROM fulltext"
                              " JOIN documents ON documents.id = fulltext.rowid"
                              " WHERE fulltext MATCH ?1 ORDER BY fulltext.rank LIMIT ?2");
}

void FullTextIndex::Private::closeDatabase()
{
    for (Statement* s : {&begin, &commit, &rollback, &findId, &insertKey, &writeText, &deleteText, &deleteKey,
                         &count, &search})
        s->finalize();
    sqlite3_close_v2(db);
    db = nullptr;
    inTransaction = false;
}

FullTextIndex::FullTextIndex() : d(std::make_unique<Private>()) {}

FullTextIndex::~FullTextIndex()
{
    close();
}

bool FullTextIndex::open(const QString& filePath)
{
    close();
    d->filePath = filePath;
    d->lastError.clear();
    return d->openDatabase();
}

bool FullTextIndex::isOpen() const
{
    return d->db != nullptr;
}

QString FullTextIndex::filePath() const
{
    return d->filePath;
}

QString FullTextIndex::lastError() const
{
    return d->lastError;
}

bool FullTextIndex::setDocument(const QString& key, const QString& text)
{
    if (!d->requireOpen("add") || !d->beginIfNeeded())
        return false;
    qint64 row = d->rowOf(key);
    if (row < 0)
        return false;
    const bool isNew = row == 0;
    if (isNew) {
        Use use(d->insertKey);
        use.bind(1, key);
        if (use.step() != SQLITE_DONE)
            return d->failSql(QStringLiteral("add"));
        row = sqlite3_last_insert_rowid(d->db);
    }
    Use use(d->writeText);
    use.bind(1, row);
    use.bind(2, text);
    if (use.step() == SQLITE_DONE)
        return true;
    d->failSql(QStringLiteral("add"));
    if (isNew && d->inTransaction) {
        // Best effort: a key left without text is healed by the next add of that key.
        Use undo(d->deleteKey);
        undo.bind(1, row);
        undo.step();
    }
    return false;
}

bool FullTextIndex::removeDocument(const QString& key)
{
    if (!d->requireOpen("remove"))
        return false;
    const qint64 row = d->rowOf(key);
    if (row <= 0)
        return row == 0;
    if (!d->beginIfNeeded())
        return false;
    for (Statement* s : {&d->deleteText, &d->deleteKey}) {
        Use use(*s);
        use.bind(1, row);
        if (use.step() != SQLITE_DONE)
            return d->failSql(QStringLiteral("remove"));
    }
    return true;
}

bool FullTextIndex::containsDocument(const QString& key) const
{
    return d->requireOpen("look-up") && d->rowOf(key) > 0;
}

qint64 FullTextIndex::documentCount() const
{
    if (!d->requireOpen("count"))
        return -1;
    Use use(d->count);
    if (use.step() != SQLITE_ROW) {
        d->failSql(QStringLiteral("count"));
        return -1;
    }
    return sqlite3_column_int64(use.get(), 0);
}

bool FullTextIndex::hasPendingChanges() const
{
    return d->inTransaction;
}

bool FullTextIndex::flush()
{
    if (!d->requireOpen("flush"))
        return false;
    if (!d->inTransaction)
        return true;
    if (!d->exec(d->commit, "flush"))
        return false;
    d->inTransaction = false;
    return true;
}

bool FullTextIndex::close()
{
    if (!d->db)
        return true;
    const bool flushed = flush();
    if (!flushed && d->inTransaction)
        d->exec(d->rollback, "discard");
    d->closeDatabase();
    return flushed;
}

FullTextSearchResult FullTextIndex::search(const QString& query, int maxHits, double timeLimitSeconds) const
{
    FullTextSearchResult result;
    if (!d->requireOpen("search")) {
        result.failed = true;
        return result;
    }
    const QString expression = fullTextMatchExpression(query);
    if (expression.isEmpty() || maxHits <= 0)
        return result;

    SearchDeadline deadline;
    deadline.at =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(qMax(0.0, timeLimitSeconds)));
    sqlite3_progress_handler(d->db, kProgressSteps, stopAtDeadline, &deadline);
    {
        Use use(d->search);
        use.bind(1, expression);
        use.bind(2, qint64(maxHits));
        int rc;
        while ((rc = use.step()) == SQLITE_ROW)
            result.hits.append({columnText(use.get(), 0), sqlite3_column_double(use.get(), 1)});
        if (rc != SQLITE_DONE && !deadline.reached) {
            result.failed = true;
            d->failSql(QStringLiteral("search"));
        }
    }
    sqlite3_progress_handler(d->db, 0, nullptr, nullptr);
    result.timedOut = deadline.reached;
    if (result.timedOut && d->transactionWasLost())
        qCWarning(lcFullText, "%s: the interrupted search lost the pending changes",
                  qUtf8Printable(d->filePath));
    return result;
}

} // namespace platform
