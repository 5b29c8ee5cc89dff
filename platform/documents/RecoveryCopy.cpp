#include "platform/documents/RecoveryCopy_p.h"

#include "platform/documents/Documents_p.h"
#include "platform/files/OwnerOnly.h"
#include "platform/files/PrivateTempFolder.h"
#include "platform/store/SqliteStore.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform::detail {

namespace {

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Sets or drops the recovery key in the store file; one small transaction.
bool setRecoveryKey(const QString& path, const std::optional<QString>& value, QString* error)
{
    sqlite3* db = nullptr;
    QString why;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot open the copy");
    } else {
        // A file nobody else has yet: a crash leaves nothing worth rolling back, and the caller syncs.
        sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        const char* sql = value ? "INSERT OR REPLACE INTO \"_store_meta\" VALUES (?, ?)"
                                : "DELETE FROM \"_store_meta\" WHERE key = ?";
        const QByteArray key = kRecoveryOfKey.toUtf8();
        const QByteArray text = value ? value->toUtf8() : QByteArray();
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK ||
            sqlite3_bind_text(st, 1, key.constData(), int(key.size()), SQLITE_STATIC) != SQLITE_OK ||
            (value && sqlite3_bind_text(st, 2, text.constData(), int(text.size()), SQLITE_STATIC) != SQLITE_OK) ||
            sqlite3_step(st) != SQLITE_DONE)
            why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
    }
    if (db && sqlite3_close(db) != SQLITE_OK && why.isEmpty())
        why = QStringLiteral("cannot close the copy");
    return why.isEmpty() || failWith(error, why);
}

// The file's bytes while a read transaction keeps every writer from committing (the store uses the
// rollback journal, so the file itself is whole meanwhile): as fast as copying a file, where SQLite's
// backup goes page by page through its cache.
bool copyUnderReadLock(const QString& source, const QString& target, QString* error)
{
    sqlite3* db = nullptr;
    QString why;
    if (sqlite3_open_v2(QFile::encodeName(source).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot open the store");
        sqlite3_close(db);
        return failWith(error, why);
    }
    sqlite3_busy_timeout(db, 5000);
    // Reading the schema takes the shared lock (and refuses a store a crashed writer left half done).
    if (sqlite3_exec(db, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr) != SQLITE_OK)
        why = QString::fromUtf8(sqlite3_errmsg(db));
    const int in = why.isEmpty() ? ::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC) : -1;
    const int out = in >= 0 ? ::open(QFile::encodeName(target).constData(), O_WRONLY | O_TRUNC | O_CLOEXEC) : -1;
    if (why.isEmpty() && (in < 0 || out < 0))
        why = QString::fromLocal8Bit(std::strerror(errno));
    bool copying = why.isEmpty();
    while (copying) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, 1 << 30, 0);
        if (n > 0)
            continue;
        copying = false;
        if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
            // Where the kernel cannot copy between these files, the bytes go through us.
            std::vector<char> buffer(1 << 20);
            ssize_t r;
            while ((r = ::read(in, buffer.data(), buffer.size())) > 0)
                if (::write(out, buffer.data(), size_t(r)) != r) {
                    r = -1;
                    break;
                }
            if (r < 0)
                why = QString::fromLocal8Bit(std::strerror(errno));
        } else if (n < 0) {
            why = QString::fromLocal8Bit(std::strerror(errno));
        }
    }
    if (out >= 0 && ::close(out) != 0 && why.isEmpty())
        why = QString::fromLocal8Bit(std::strerror(errno));
    if (in >= 0)
        ::close(in);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return why.isEmpty() || failWith(error, why);
}

bool syncFile(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool writeRecoveryCopyFile(const QString& source, const QString& target, const std::shared_ptr<const Model>& model,
                           const OwnedStoreChanges& changes, const QUrl& documentURL, const QString& vfs,
                           QString* error)
{
    const QFileInfo info(target);
    const QString copy = info.absolutePath() + QStringLiteral("/.") + info.fileName() + u'.' + randomToken();
    auto fail = [&](const QString& why) {
        removeDatabaseFiles(copy);
        qCWarning(lcDocuments).noquote() << "cannot write the recovery copy" << target << ":" << why;
        return failWith(error, why);
    };
    QString why;
    if (!createOwnerOnlyFile(copy, &why) || !copyUnderReadLock(source, copy, &why) ||
        !setRecoveryKey(copy, documentURL.toString(), &why))
        return fail(why);
    if (!changes.isEmpty()) {
        SqliteStore::Options options;
        options.vfs = vfs;
        std::unique_ptr<SqliteStore> store = SqliteStore::open(copy, model, options, &why);
        const bool saved = store && store->save(changes.view(), &why);
        store.reset();
        if (!saved)
            return fail(why);
    } else if (!syncFile(copy)) {
        return fail(QStringLiteral("cannot write the copy to the disk"));
    }
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target).constData()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    return true;
}

std::optional<QUrl> recoveryCopyDocumentURL(const QString& copy, QString* error)
{
    sqlite3* db = nullptr;
    std::optional<QUrl> url;
    QString why = QStringLiteral("the file is no recovery copy");
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM \"_store_meta\" WHERE key = 'recovery_of'", -1, &st,
                               nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            url = QUrl(QString::fromUtf8(text ? text : ""));
        } else if (sqlite3_errcode(db) != SQLITE_OK && sqlite3_errcode(db) != SQLITE_DONE) {
            why = QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
    } else if (db) {
        why = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_close(db);
    if (!url)
        (void)failWith(error, why);
    return url;
}

bool storeFromRecoveryCopy(const QString& copy, const QString& target, QString* error)
{
    QString why;
    if (!createOwnerOnlyFile(target, &why) || !copyUnderReadLock(copy, target, &why) ||
        !setRecoveryKey(target, std::nullopt, &why)) {
        removeDatabaseFiles(target);
        return failWith(error, why);
    }
    return true;
}

} // namespace platform::detail
