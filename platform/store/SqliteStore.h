#pragma once
// The SQLite store; its file format is written down in docs/store-format.md. Opening creates the tables
// of a new file and adds the tables and columns that a newer model has; every save is one transaction.
// The rollback journal is used (journal_mode DELETE), so the file itself changes only when a save
// commits: its modification date tells whether someone saved since.
//
// An existing file is looked at read-only first and changed only once its "_store_meta" shows it is a
// store of this model: an empty file, another SQLite database (a WAL one too) or any other file is
// refused as it is, bytes and mode.

#include "platform/store/PersistentStore.h"

#include <QString>

#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteStore final : public PersistentStore
{
public:
    struct Options
    {
        bool readOnly = false;
        // A missing file becomes a new store (mode 0600), and so does an empty one, which is what a
        // creation cut short leaves. Off for files the user names: those are opened, never made.
        bool create = true;
        // Every page is read at the open, so a damaged file is refused there instead of failing
        // later, at the first fetch of the damaged table.
        bool readWhole = false;
        // An SQLite VFS by name (tests use one that fails writes); the default one when empty.
        QString vfs;
    };

    // nullptr with the reason in *error (and logged) when the file cannot be opened, is not a store of
    // this model, or cannot be brought up to the model.
    static std::unique_ptr<SqliteStore> open(const QString& path, std::shared_ptr<const Model> model,
                                             const Options& options, QString* error = nullptr);
    static std::unique_ptr<SqliteStore> open(const QString& path, std::shared_ptr<const Model> model,
                                             QString* error = nullptr)
    {
        return open(path, std::move(model), Options(), error);
    }
    ~SqliteStore() override;

    QString storeType() const override { return QStringLiteral("SQLite"); }
    QString identifier() const override { return m_uuid; }
    QString path() const override { return m_path; }
    bool isReadOnly() const override { return m_readOnly; }
    const Model& model() const override { return *m_model; }

    bool loadRows(const EntityDescription& entity, const RowSink& sink, QString* error) override;
    qint64 allocatePrimaryKey(const EntityDescription& entity) override;
    qint64 rowCountHint(const EntityDescription& entity) const override;
    bool save(const StoreChanges& changes, QString* error) override;

    // The version of the model the file was last brought up to.
    int schemaVersion() const { return m_schemaVersion; }

private:
    struct EntityTable
    {
        std::vector<bool> hasColumn; // by slot: the file has the column
        qint64 nextPk = 1;
        qint64 savedMaxPk = 0;
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* update = nullptr;
        sqlite3_stmt* remove = nullptr;
    };

    SqliteStore() = default;
    bool openConnection(int flags, const QString& vfs, QString* error);
    bool setUp(QString* error);
    bool readWhole(QString* error);
    bool exec(const QString& sql, QString* error);
    bool prepare(const QString& sql, sqlite3_stmt** statement, QString* error);
    QString lastError() const;
    bool statementsFor(const EntityDescription& entity, EntityTable& table, QString* error);

    sqlite3* m_db = nullptr;
    std::shared_ptr<const Model> m_model;
    QString m_path;
    QString m_uuid;
    bool m_readOnly = false;
    int m_schemaVersion = 0;
    std::vector<EntityTable> m_tables; // by entity index
};

} // namespace platform
