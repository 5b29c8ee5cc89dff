#include "platform/documents/RecoveryCopy_p.h"

#include "platform/documents/DocumentStore_p.h"
#include "platform/documents/Documents_p.h"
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

namespace platform::detail {

namespace {

void removeDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// An empty file only we can read, which the copy then fills: it is never readable by others, not
// even for a moment.
bool makePrivateFile(const QString& path, QString* error)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return failWith(error, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return true;
}

// Sets or drops the recovery key in the store file; one small transaction.
bool setRecoveryKey(const QString& path, const std::optional<QString>& value, QString* error)
{
    sqlite3* db = nullptr;
    QString why;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        why = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("cannot open the copy");
    } else {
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
    if (!makePrivateFile(copy, &why) || !backupDatabase(source, copy, &why) ||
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
    if (!makePrivateFile(target, &why) || !backupDatabase(copy, target, &why) ||
        !setRecoveryKey(target, std::nullopt, &why)) {
        removeDatabaseFiles(target);
        return failWith(error, why);
    }
    return true;
}

} // namespace platform::detail
