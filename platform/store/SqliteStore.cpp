#include "platform/store/SqliteStore.h"

#include "platform/files/OwnerOnly.h"
#include "platform/store/StoreLog_p.h"
#include "platform/store/ValueArchive.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QUuid>

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace platform {

namespace {

constexpr int kFormatVersion = 1;

QString quoted(const QString& identifier)
{
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QString columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::String:
        return QStringLiteral("TEXT");
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
    case AttributeType::Boolean:
        return QStringLiteral("INTEGER");
    case AttributeType::Double:
    case AttributeType::Date:
        return QStringLiteral("REAL");
    case AttributeType::Binary:
    case AttributeType::Transformable:
        return QStringLiteral("BLOB");
    }
    return {};
}

double dateSeconds(const QVariant& v)
{
    return double(v.toDateTime().toMSecsSinceEpoch()) / 1000.0;
}

QDateTime dateFromSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

QString doubleLiteral(double d)
{
    QString s = QString::number(d, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u'n') && !s.contains(u'i'))
        s += QStringLiteral(".0");
    return s;
}

// The SQL literal of an attribute's default value, empty for none.
QString defaultLiteral(const AttributeDescription& a)
{
    const QVariant& v = a.options.defaultValue;
    if (isNil(v))
        return {};
    switch (a.type) {
    case AttributeType::String:
        return u'\'' + v.toString().replace(u'\'', QStringLiteral("''")) + u'\'';
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return QString::number(v.toLongLong());
    case AttributeType::Boolean:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case AttributeType::Double:
        return doubleLiteral(v.toDouble());
    case AttributeType::Date:
        return doubleLiteral(dateSeconds(v));
    case AttributeType::Binary:
        return QStringLiteral("X'") + QString::fromLatin1(v.toByteArray().toHex()) + u'\'';
    case AttributeType::Transformable: {
        const QByteArray data = archiveValue(v);
        return data.isEmpty() ? QString() : QStringLiteral("X'") + QString::fromLatin1(data.toHex()) + u'\'';
    }
    }
    return {};
}

QString columnDefinition(const AttributeDescription& a)
{
    QString def = quoted(a.name) + u' ' + columnType(a.type);
    const QString literal = defaultLiteral(a);
    if (!literal.isEmpty())
        def += QStringLiteral(" DEFAULT ") + literal;
    return def;
}

QString indexName(const EntityDescription& e, const AttributeDescription& a)
{
    return e.name() + u'_' + a.name;
}

class Statement
{
public:
    Statement(sqlite3* db, const QString& sql)
    {
        m_rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &m_st, nullptr);
    }
    ~Statement() { sqlite3_finalize(m_st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return m_rc == SQLITE_OK && m_st; }
    sqlite3_stmt* get() const { return m_st; }
    int step() { return sqlite3_step(m_st); }
    QString text(int col) const
    {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(m_st, col));
        return t ? QString::fromUtf8(t, sqlite3_column_bytes(m_st, col)) : QString();
    }

private:
    sqlite3_stmt* m_st = nullptr;
    int m_rc = SQLITE_ERROR;
};

bool bindValue(sqlite3_stmt* st, int index, const AttributeDescription& a, const QVariant& v, QString* error)
{
    if (isNil(v))
        return sqlite3_bind_null(st, index) == SQLITE_OK;
    int rc = SQLITE_OK;
    switch (a.type) {
    case AttributeType::String: {
        // The value lives in the object's slot for the whole statement.
        const QString* s = static_cast<const QString*>(v.constData());
        rc = sqlite3_bind_text16(st, index, s->utf16(), int(s->size() * 2), SQLITE_STATIC);
        break;
    }
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        rc = sqlite3_bind_int64(st, index, v.toLongLong());
        break;
    case AttributeType::Boolean:
        rc = sqlite3_bind_int(st, index, v.toBool() ? 1 : 0);
        break;
    case AttributeType::Double:
        rc = sqlite3_bind_double(st, index, v.toDouble());
        break;
    case AttributeType::Date:
        rc = sqlite3_bind_double(st, index, dateSeconds(v));
        break;
    case AttributeType::Binary: {
        const QByteArray* b = static_cast<const QByteArray*>(v.constData());
        rc = sqlite3_bind_blob(st, index, b->constData(), int(b->size()), SQLITE_STATIC);
        break;
    }
    case AttributeType::Transformable: {
        QString why;
        const QByteArray data = archiveValue(v, &why);
        if (data.isEmpty()) {
            if (error)
                *error = a.name + QStringLiteral(": ") + why;
            return false;
        }
        rc = sqlite3_bind_blob(st, index, data.constData(), int(data.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    return rc == SQLITE_OK;
}

// Texts repeat a lot in a journal (application names and ids, extensions, kinds, paths); rows read
// together share one copy of each repeated text. A column whose texts hardly repeat stops being shared.
class TextSharing
{
public:
    QString text(const char* data, int size)
    {
        ++m_seen;
        if (!m_on)
            return QString::fromUtf8(data, size);
        const size_t h = qHash(QByteArrayView(data, size));
        auto it = m_texts.constFind(h);
        if (it != m_texts.cend() && QAnyStringView::compare(QUtf8StringView(data, size), *it) == 0)
            return *it;
        QString s = QString::fromUtf8(data, size);
        if (it == m_texts.cend())
            m_texts.insert(h, s);
        if (++m_distinct * 2 > m_seen && m_seen > 4096) {
            m_on = false;
            m_texts = {};
        }
        return s;
    }

private:
    QHash<size_t, QString> m_texts;
    qint64 m_seen = 0, m_distinct = 0;
    bool m_on = true;
};

QVariant columnValue(sqlite3_stmt* st, int col, const AttributeDescription& a, TextSharing* texts)
{
    const int type = sqlite3_column_type(st, col);
    if (type == SQLITE_NULL)
        return {};
    switch (a.type) {
    case AttributeType::String: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
        return texts->text(t, sqlite3_column_bytes(st, col));
    }
    case AttributeType::Integer16:
    case AttributeType::Integer32:
    case AttributeType::Integer64:
        return QVariant(qlonglong(sqlite3_column_int64(st, col)));
    case AttributeType::Boolean:
        return QVariant(sqlite3_column_int64(st, col) != 0);
    case AttributeType::Double:
        return QVariant(sqlite3_column_double(st, col));
    case AttributeType::Date:
        return QVariant(dateFromSeconds(sqlite3_column_double(st, col)));
    case AttributeType::Binary: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, col));
        return QByteArray(b, sqlite3_column_bytes(st, col));
    }
    case AttributeType::Transformable: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, col));
        QString why;
        const QVariant v = unarchiveValue(QByteArray(b, sqlite3_column_bytes(st, col)), &why);
        if (isNil(v))
            qCWarning(detail::lcStore).noquote()
                << "cannot read the archived value of" << a.name << ":" << why;
        return v;
    }
    }
    return {};
}

// What the file is before SQLite touches it: SQLite would leave "-wal" and "-shm" files beside a WAL
// database even when it only reads, and a store of ours never uses a WAL.
struct FileLook
{
    bool missing = false;
    bool empty = false;
    QString refusal;
};

FileLook lookAt(const QString& path)
{
    FileLook look;
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno == ENOENT)
            look.missing = true;
        else
            look.refusal = QString::fromLocal8Bit(std::strerror(errno));
        return look;
    }
    if (!S_ISREG(st.st_mode)) {
        look.refusal = QStringLiteral("the path is not a regular file");
        return look;
    }
    if (st.st_size == 0) {
        look.empty = true;
        return look;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        look.refusal = file.errorString();
        return look;
    }
    const QByteArray header = file.read(100);
    static const QByteArray magic("SQLite format 3", 16); // with its closing NUL
    if (!header.startsWith(magic))
        look.refusal = QStringLiteral("the file is not an SQLite database");
    else if (header.size() < 100)
        look.refusal = QStringLiteral("the file is damaged: it ends inside its header");
    else if (header.at(18) == 2 || header.at(19) == 2)
        look.refusal = QStringLiteral("the file is an SQLite database in WAL mode, not a store");
    return look;
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const QString& path, std::shared_ptr<const Model> model,
                                               const Options& options, QString* error)
{
    std::unique_ptr<SqliteStore> store(new SqliteStore);
    store->m_model = std::move(model);
    store->m_path = path;
    store->m_tables.resize(store->m_model->entities().size());
    const bool mayCreate = options.create && !options.readOnly;
    const FileLook look = lookAt(path);
    bool fresh = false;
    QString why = look.refusal;
    if (why.isEmpty() && look.missing) {
        if (!mayCreate)
            why = QStringLiteral("there is no such file");
        else
            fresh = createOwnerOnlyFile(path, &why);
    } else if (why.isEmpty() && look.empty) {
        if (!mayCreate)
            why = QStringLiteral("the file is empty, not a store");
        fresh = mayCreate;
    }
    const int readWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    if (why.isEmpty() && !fresh) {
        // Read-only until "_store_meta" says the file is ours.
        store->m_readOnly = true;
        bool looked = store->openConnection(SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, options.vfs, &why) &&
                      store->setUp(&why);
        if (!looked && !options.readOnly && store->m_db &&
            sqlite3_extended_errcode(store->m_db) == SQLITE_READONLY_ROLLBACK) {
            // A writer died in a save: the look needs the journal rolled back, as any opener does.
            why.clear();
            looked = store->openConnection(readWrite, options.vfs, &why) && store->setUp(&why);
        }
        if (!looked && store->m_db && (sqlite3_errcode(store->m_db) & 0xff) == SQLITE_CORRUPT)
            why = QStringLiteral("the file is damaged: ") + why;
        if (looked && options.readWhole)
            looked = store->readWhole(&why);
        store->m_readOnly = options.readOnly;
        if (looked && !options.readOnly)
            (void)(store->openConnection(readWrite, options.vfs, &why) && store->setUp(&why));
    } else if (why.isEmpty()) {
        (void)(store->openConnection(readWrite, options.vfs, &why) && store->setUp(&why));
        if (!why.isEmpty() && look.missing) {
            sqlite3_close_v2(store->m_db);
            store->m_db = nullptr;
            QFile::remove(path);
        }
    }
    if (!why.isEmpty()) {
        qCWarning(detail::lcStore).noquote() << "cannot open the store" << path << ":" << why;
        if (error)
            *error = why;
        return nullptr;
    }
    return store;
}

bool SqliteStore::openConnection(int flags, const QString& vfs, QString* error)
{
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
    const QByteArray vfsName = vfs.toUtf8();
    const int rc = sqlite3_open_v2(path().toUtf8().constData(), &m_db, flags,
                                   vfs.isEmpty() ? nullptr : vfsName.constData());
    if (rc == SQLITE_OK)
        return true;
    *error = m_db ? lastError() : QString::fromUtf8(sqlite3_errstr(rc));
    return false;
}

bool SqliteStore::readWhole(QString* error)
{
    Statement check(m_db, QStringLiteral("PRAGMA quick_check(1)"));
    const int rc = check.ok() ? check.step() : SQLITE_ERROR;
    QString detail;
    if (rc == SQLITE_ROW) {
        detail = check.text(0);
        if (detail == QStringLiteral("ok"))
            return true;
        detail.remove(QStringLiteral("*** in database main ***\n"));
    } else if ((sqlite3_errcode(m_db) & 0xff) != SQLITE_CORRUPT) {
        *error = lastError();
        return false;
    }
    *error = QStringLiteral("the file is damaged: ") + QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT));
    if (!detail.isEmpty())
        *error += QStringLiteral(" (") + detail.trimmed() + u')';
    return false;
}

SqliteStore::~SqliteStore()
{
    for (EntityTable& t : m_tables) {
        sqlite3_finalize(t.insert);
        sqlite3_finalize(t.update);
        sqlite3_finalize(t.remove);
    }
    sqlite3_close_v2(m_db);
}

QString SqliteStore::lastError() const
{
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

bool SqliteStore::exec(const QString& sql, QString* error)
{
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    if (error)
        *error = message ? QString::fromUtf8(message) : lastError();
    sqlite3_free(message);
    return false;
}

bool SqliteStore::prepare(const QString& sql, sqlite3_stmt** statement, QString* error)
{
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, statement, nullptr) == SQLITE_OK)
        return true;
    if (error)
        *error = lastError();
    return false;
}

bool SqliteStore::setUp(QString* error)
{
    sqlite3_busy_timeout(m_db, 5000);
    if (!m_readOnly) {
        // The rollback journal keeps every write in the file itself at commit, so the file's date moves
        // only when a save commits (a WAL would defer it to a checkpoint).
        Statement mode(m_db, QStringLiteral("PRAGMA journal_mode=DELETE"));
        if (!mode.ok() || mode.step() != SQLITE_ROW) {
            *error = lastError();
            return false;
        }
        if (!exec(QStringLiteral("PRAGMA synchronous=FULL"), error))
            return false;
    }

    QSet<QString> tables, indexes;
    {
        Statement st(m_db, QStringLiteral("SELECT type, name FROM sqlite_master"));
        if (!st.ok()) {
            *error = lastError();
            return false;
        }
        int rc;
        while ((rc = st.step()) == SQLITE_ROW)
            (st.text(0) == QStringLiteral("index") ? indexes : tables).insert(st.text(1));
        if (rc != SQLITE_DONE) {
            *error = lastError();
            return false;
        }
    }

    const QString metaTable = QStringLiteral("_store_meta");
    QStringList plan;                    // statements that bring the file up to the model
    QHash<QString, QString> storedTypes; // "entity\nattribute" -> type name
    int fileVersion = 0;
    if (tables.isEmpty()) {
        if (m_readOnly) {
            *error = QStringLiteral("the file holds no store");
            return false;
        }
        m_uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        plan
            << QStringLiteral("CREATE TABLE \"_store_meta\" (key TEXT PRIMARY KEY NOT NULL, value)")
            << QStringLiteral("CREATE TABLE \"_store_entities\" (entity TEXT PRIMARY KEY NOT NULL, "
                              "max_pk INTEGER NOT NULL DEFAULT 0)")
            << QStringLiteral(
                   "CREATE TABLE \"_store_attributes\" (entity TEXT NOT NULL, attribute TEXT NOT NULL, "
                   "type TEXT NOT NULL, added_in_version INTEGER NOT NULL, PRIMARY KEY (entity, attribute))")
            << QStringLiteral("INSERT INTO \"_store_meta\" VALUES ('format_version', %1)").arg(kFormatVersion)
            << QStringLiteral("INSERT INTO \"_store_meta\" VALUES ('model', %1)")
                   .arg(u'\'' + QString(m_model->name()).replace(u'\'', QStringLiteral("''")) + u'\'')
            << QStringLiteral("INSERT INTO \"_store_meta\" VALUES ('store_uuid', '%1')").arg(m_uuid)
            << QStringLiteral("INSERT INTO \"_store_meta\" VALUES ('model_version', %1)")
                   .arg(m_model->version());
    } else {
        if (!tables.contains(metaTable)) {
            *error = QStringLiteral("the file is an SQLite database but not a store");
            return false;
        }
        Statement st(m_db, QStringLiteral("SELECT key, value FROM \"_store_meta\""));
        if (!st.ok()) {
            *error = lastError();
            return false;
        }
        QHash<QString, QString> meta;
        while (st.step() == SQLITE_ROW)
            meta.insert(st.text(0), st.text(1));
        if (meta.value(QStringLiteral("format_version")).toInt() > kFormatVersion) {
            *error = QStringLiteral("the store was written in a newer format");
            return false;
        }
        if (meta.value(QStringLiteral("model")) != m_model->name()) {
            *error = QStringLiteral("the store holds the model \"") + meta.value(QStringLiteral("model")) +
                     QStringLiteral("\", not \"") + m_model->name() + u'"';
            return false;
        }
        m_uuid = meta.value(QStringLiteral("store_uuid"));
        fileVersion = meta.value(QStringLiteral("model_version")).toInt();
        Statement attrs(m_db, QStringLiteral("SELECT entity, attribute, type FROM \"_store_attributes\""));
        if (!attrs.ok()) {
            *error = lastError();
            return false;
        }
        while (attrs.step() == SQLITE_ROW)
            storedTypes.insert(attrs.text(0) + u'\n' + attrs.text(1), attrs.text(2));
    }

    QSet<QString> knownEntities;
    if (tables.contains(QStringLiteral("_store_entities"))) {
        Statement st(m_db, QStringLiteral("SELECT entity, max_pk FROM \"_store_entities\""));
        while (st.ok() && st.step() == SQLITE_ROW) {
            knownEntities.insert(st.text(0));
            if (const EntityDescription* e = m_model->entity(st.text(0)))
                m_tables[size_t(e->index())].savedMaxPk = sqlite3_column_int64(st.get(), 1);
        }
    }

    auto recordAttribute = [&](const EntityDescription& e, const AttributeDescription& a) {
        plan << QStringLiteral("INSERT OR REPLACE INTO \"_store_attributes\" VALUES (%1, %2, '%3', %4)")
                    .arg(u'\'' + QString(e.name()).replace(u'\'', QStringLiteral("''")) + u'\'',
                         u'\'' + QString(a.name).replace(u'\'', QStringLiteral("''")) + u'\'',
                         attributeTypeName(a.type))
                    .arg(m_model->version());
    };

    for (const auto& entity : m_model->entities()) {
        const EntityDescription& e = *entity;
        EntityTable& table = m_tables[size_t(e.index())];
        table.hasColumn.assign(size_t(e.attributeCount()), true);
        if (!tables.contains(e.name())) {
            QStringList columns{QStringLiteral("\"_pk\" INTEGER PRIMARY KEY")};
            for (const AttributeDescription& a : e.attributes())
                columns << columnDefinition(a);
            plan << QStringLiteral("CREATE TABLE ") + quoted(e.name()) + QStringLiteral(" (") +
                        columns.join(QStringLiteral(", ")) + u')';
            for (const AttributeDescription& a : e.attributes())
                recordAttribute(e, a);
            if (m_readOnly)
                table.hasColumn.assign(size_t(e.attributeCount()), false);
        } else {
            QSet<QString> present;
            Statement info(m_db, QStringLiteral("PRAGMA table_info(") + quoted(e.name()) + u')');
            while (info.ok() && info.step() == SQLITE_ROW)
                present.insert(info.text(1));
            for (const AttributeDescription& a : e.attributes()) {
                const QString stored = storedTypes.value(e.name() + u'\n' + a.name);
                if (present.contains(a.name)) {
                    if (!stored.isEmpty() && stored != attributeTypeName(a.type)) {
                        *error = e.name() + u'.' + a.name + QStringLiteral(" is stored as ") + stored +
                                 QStringLiteral(", the model makes it ") + attributeTypeName(a.type);
                        return false;
                    }
                    continue;
                }
                plan << QStringLiteral("ALTER TABLE ") + quoted(e.name()) + QStringLiteral(" ADD COLUMN ") +
                            columnDefinition(a);
                recordAttribute(e, a);
                table.hasColumn[size_t(a.slot)] = !m_readOnly;
            }
        }
        if (!knownEntities.contains(e.name()))
            plan << QStringLiteral("INSERT INTO \"_store_entities\" VALUES (%1, 0)")
                        .arg(u'\'' + QString(e.name()).replace(u'\'', QStringLiteral("''")) + u'\'');
        for (int slot : e.indexedSlots()) {
            const AttributeDescription& a = e.attributes()[size_t(slot)];
            if (!indexes.contains(indexName(e, a)))
                plan << QStringLiteral("CREATE INDEX ") + quoted(indexName(e, a)) + QStringLiteral(" ON ") +
                            quoted(e.name()) + u'(' + quoted(a.name) + u')';
        }
    }

    m_schemaVersion = std::max(fileVersion, m_model->version());
    if (!plan.isEmpty() && !m_readOnly) {
        if (fileVersion < m_model->version() && fileVersion > 0)
            plan << QStringLiteral("UPDATE \"_store_meta\" SET value = %1 WHERE key = 'model_version'")
                        .arg(m_model->version());
        if (!exec(QStringLiteral("BEGIN IMMEDIATE"), error))
            return false;
        for (const QString& sql : plan)
            if (!exec(sql, error)) {
                exec(QStringLiteral("ROLLBACK"), nullptr);
                return false;
            }
        if (!exec(QStringLiteral("COMMIT"), error)) {
            if (!sqlite3_get_autocommit(m_db))
                exec(QStringLiteral("ROLLBACK"), nullptr);
            return false;
        }
        if (fileVersion > 0 && fileVersion < m_model->version())
            qCInfo(detail::lcStore).noquote() << "store" << m_path << "brought from model version"
                                              << fileVersion << "to" << m_model->version();
    } else if (m_readOnly) {
        m_schemaVersion = fileVersion;
    }

    for (const auto& entity : m_model->entities()) {
        EntityTable& table = m_tables[size_t(entity->index())];
        qint64 maxPk = 0;
        if (tables.contains(entity->name())) {
            Statement st(m_db, QStringLiteral("SELECT max(\"_pk\") FROM ") + quoted(entity->name()));
            if (st.ok() && st.step() == SQLITE_ROW)
                maxPk = sqlite3_column_int64(st.get(), 0);
        }
        table.nextPk = std::max(maxPk, table.savedMaxPk) + 1;
    }
    return true;
}

bool SqliteStore::loadRows(const EntityDescription& entity, const RowSink& sink, QString* error)
{
    const EntityTable& table = m_tables[size_t(entity.index())];
    QStringList columns{QStringLiteral("\"_pk\"")};
    std::vector<int> columnOfSlot(size_t(entity.attributeCount()), -1);
    for (const AttributeDescription& a : entity.attributes())
        if (table.hasColumn[size_t(a.slot)]) {
            columnOfSlot[size_t(a.slot)] = int(columns.size());
            columns << quoted(a.name);
        }
    if (columns.size() == 1 && m_readOnly)
        return true; // the table does not exist in this older file
    Statement st(m_db, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                           QStringLiteral(" FROM ") + quoted(entity.name()) +
                           QStringLiteral(" ORDER BY \"_pk\""));
    if (!st.ok()) {
        if (error)
            *error = lastError();
        return false;
    }
    const int n = entity.attributeCount();
    const auto& attributes = entity.attributes();
    std::vector<TextSharing> texts(static_cast<size_t>(n));
    int rc;
    while ((rc = st.step()) == SQLITE_ROW) {
        SlotValues values(new QVariant[size_t(n)]);
        for (int slot = 0; slot < n; ++slot) {
            const int col = columnOfSlot[size_t(slot)];
            values[slot] = col < 0
                               ? attributes[size_t(slot)].options.defaultValue
                               : columnValue(st.get(), col, attributes[size_t(slot)], &texts[size_t(slot)]);
        }
        sink(sqlite3_column_int64(st.get(), 0), std::move(values));
    }
    if (rc != SQLITE_DONE) {
        if (error)
            *error = lastError();
        return false;
    }
    return true;
}

qint64 SqliteStore::rowCountHint(const EntityDescription& entity) const
{
    // Numbers are handed out from 1 up, so the highest one bounds the number of rows.
    return m_tables[size_t(entity.index())].nextPk - 1;
}

qint64 SqliteStore::allocatePrimaryKey(const EntityDescription& entity)
{
    return m_tables[size_t(entity.index())].nextPk++;
}

bool SqliteStore::statementsFor(const EntityDescription& e, EntityTable& table, QString* error)
{
    if (table.insert)
        return true;
    QStringList names{QStringLiteral("\"_pk\"")}, marks{QStringLiteral("?")}, sets;
    for (const AttributeDescription& a : e.attributes()) {
        names << quoted(a.name);
        marks << QStringLiteral("?");
        sets << quoted(a.name) + QStringLiteral(" = ?");
    }
    const QString t = quoted(e.name());
    const QString insertSql = QStringLiteral("INSERT INTO ") + t + QStringLiteral(" (") + names.join(u',') +
                              QStringLiteral(") VALUES (") + marks.join(u',') + u')';
    const QString updateSql = QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + sets.join(u',') +
                              QStringLiteral(" WHERE \"_pk\" = ?");
    const QString deleteSql = QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE \"_pk\" = ?");
    if (!prepare(insertSql, &table.insert, error) ||
        (!sets.isEmpty() && !prepare(updateSql, &table.update, error)) ||
        !prepare(deleteSql, &table.remove, error)) {
        sqlite3_finalize(table.insert);
        sqlite3_finalize(table.update);
        sqlite3_finalize(table.remove);
        table.insert = table.update = table.remove = nullptr;
        return false;
    }
    return true;
}

bool SqliteStore::save(const StoreChanges& changes, QString* error)
{
    if (m_readOnly) {
        if (error)
            *error = QStringLiteral("the store is read-only");
        return false;
    }
    if (changes.isEmpty())
        return true;
    if (!exec(QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;

    QString why;
    auto run = [&](sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc != SQLITE_DONE) {
            why = lastError();
            return false;
        }
        return true;
    };
    auto bindRow = [&](sqlite3_stmt* st, const StoreChanges::Row& r, int first) {
        for (const AttributeDescription& a : r.entity->attributes())
            if (!bindValue(st, first + a.slot, a, r.values[a.slot], &why)) {
                if (why.isEmpty())
                    why = lastError();
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
                return false;
            }
        return true;
    };

    std::vector<qint64> insertedMax(m_tables.size(), 0);
    bool ok = true;
    for (const auto& k : changes.deleted) {
        EntityTable& table = m_tables[size_t(k.entity->index())];
        if (!(ok = statementsFor(*k.entity, table, &why)))
            break;
        sqlite3_bind_int64(table.remove, 1, k.pk);
        if (!(ok = run(table.remove)))
            break;
    }
    for (size_t i = 0; ok && i < changes.inserted.size(); ++i) {
        const auto& r = changes.inserted[i];
        EntityTable& table = m_tables[size_t(r.entity->index())];
        if (!(ok = statementsFor(*r.entity, table, &why)))
            break;
        sqlite3_bind_int64(table.insert, 1, r.pk);
        if (!(ok = bindRow(table.insert, r, 2) && run(table.insert)))
            break;
        insertedMax[size_t(r.entity->index())] = std::max(insertedMax[size_t(r.entity->index())], r.pk);
    }
    for (size_t i = 0; ok && i < changes.updated.size(); ++i) {
        const auto& r = changes.updated[i];
        EntityTable& table = m_tables[size_t(r.entity->index())];
        if (!(ok = statementsFor(*r.entity, table, &why)))
            break;
        if (!table.update)
            continue;
        sqlite3_bind_int64(table.update, r.entity->attributeCount() + 1, r.pk);
        if (!(ok = bindRow(table.update, r, 1) && run(table.update)))
            break;
    }
    // Numbers handed out are never handed out again, even after their rows are deleted.
    for (size_t e = 0; ok && e < m_tables.size(); ++e) {
        if (!insertedMax[e])
            continue;
        const qint64 high = std::max(m_tables[e].savedMaxPk, m_tables[e].nextPk - 1);
        Statement st(m_db, QStringLiteral("UPDATE \"_store_entities\" SET max_pk = ? WHERE entity = ?"));
        const QByteArray name = m_model->entities()[e]->name().toUtf8();
        ok = st.ok() && sqlite3_bind_int64(st.get(), 1, high) == SQLITE_OK &&
             sqlite3_bind_text(st.get(), 2, name.constData(), int(name.size()), SQLITE_STATIC) == SQLITE_OK &&
             st.step() == SQLITE_DONE;
        if (!ok)
            why = lastError();
    }
    if (ok && !exec(QStringLiteral("COMMIT"), &why))
        ok = false;
    if (!ok) {
        if (!sqlite3_get_autocommit(m_db))
            exec(QStringLiteral("ROLLBACK"), nullptr);
        if (error)
            *error = why;
        return false;
    }
    for (size_t e = 0; e < m_tables.size(); ++e)
        if (insertedMax[e])
            m_tables[e].savedMaxPk = std::max(m_tables[e].savedMaxPk, m_tables[e].nextPk - 1);
    return true;
}

} // namespace platform
