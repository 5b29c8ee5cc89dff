// The on-disk format of docs/store-format.md, checked with plain SQLite against the fixture store and
// against what the code writes today.
#include "TestModels.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QColor>
#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace platform;
using tessivar::test::journalModel;

namespace {

const QString kFixture = QStringLiteral(TESSIVAR_FIXTURES "/store/Journal.tessivar");

class Db
{
public:
    explicit Db(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Db() { sqlite3_close(m_db); }
    // Every row of a query, each column as text (blobs as "blob:<hex>").
    QList<QStringList> rows(const char* sql) const
    {
        QList<QStringList> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &st, nullptr) != SQLITE_OK)
            return out;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_BLOB)
                    row << QStringLiteral("blob:") +
                               QString::fromLatin1(
                                   QByteArray(static_cast<const char*>(sqlite3_column_blob(st, c)),
                                              sqlite3_column_bytes(st, c))
                                       .toHex());
                else if (sqlite3_column_type(st, c) == SQLITE_NULL)
                    row << QStringLiteral("NULL");
                else
                    row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            }
            out << row;
        }
        sqlite3_finalize(st);
        return out;
    }
    QByteArray blob(const char* sql) const
    {
        const auto r = rows(sql);
        return r.isEmpty() ? QByteArray() : QByteArray::fromHex(r.first().first().mid(5).toLatin1());
    }

private:
    sqlite3* m_db = nullptr;
};

QString columns(const Db& db, const char* table)
{
    QStringList out;
    const QString sql = QStringLiteral("PRAGMA table_info(\"%1\")").arg(QString::fromLatin1(table));
    for (const QStringList& r : db.rows(sql.toUtf8().constData()))
        out << r.at(1) + u' ' + r.at(2) + (r.at(4) == QStringLiteral("NULL") ? QString() : u'=' + r.at(4));
    return out.join(QStringLiteral(", "));
}

} // namespace

// Writes the fixture; run by hand with --gtest_also_run_disabled_tests when the format changes.
TEST(StoreFormat, DISABLED_WriteFixture)
{
    QFile::remove(kFixture);
    auto model = journalModel();
    ObjectContext ctx(model);
    ASSERT_TRUE(ctx.setPersistentStore(SqliteStore::open(kFixture, model)));
    for (int i = 1; i <= 3; ++i) {
        ManagedObject* e = ctx.insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("recid"),
                          QStringLiteral("00000000-0000-0000-0000-00000000000%1").arg(i));
        e->setValueForKey(QStringLiteral("start_date"),
                          QDateTime::fromMSecsSinceEpoch(1714573800000LL + i * 60000, Qt::UTC));
        e->setValueForKey(QStringLiteral("end_date"),
                          QDateTime::fromMSecsSinceEpoch(1714573800500LL + i * 120000, Qt::UTC));
        e->setValueForKey(QStringLiteral("url_path"),
                          QStringLiteral("file://localhost/tmp/file%1.txt").arg(i));
        e->setValueForKey(QStringLiteral("app_name"),
                          i == 2 ? QStringLiteral("Finder") : QStringLiteral("TextEdit"));
        e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("<b>file%1</b> & co").arg(i));
        e->setValueForKey(QStringLiteral("stare_count"), i);
        e->setValueForKey(QStringLiteral("is_flagged"), i == 3);
        e->setValueForKey(QStringLiteral("type"), i == 3 ? 20 : 0);
    }
    ManagedObject* tag = ctx.insertNewObject(QStringLiteral("TagItem"));
    tag->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("work"));
    tag->setValueForKey(QStringLiteral("tag_color"), QColor(255, 0, 0));
    ManagedObject* config = ctx.insertNewObject(QStringLiteral("JournalConfig"));
    config->setValueForKey(QStringLiteral("journalid"),
                           QStringLiteral("11111111-2222-3333-4444-555555555555"));
    config->setValueForKey(QStringLiteral("take_screenshots"), true);
    config->setValueForKey(QStringLiteral("sort_descriptors"),
                           SortDescriptor::toValue({SortDescriptor(QStringLiteral("end_date"), false)}));
    config->setValueForKey(QStringLiteral("ignore_rule"),
                           QVariant::fromValue(Predicate::fromFormat(QStringLiteral("app_id == %@"),
                                                                     {QStringLiteral("com.x")})));
    ASSERT_TRUE(ctx.save());
}

TEST(StoreFormat, TheFixtureHasTheDocumentedSchema)
{
    ASSERT_TRUE(QFile::exists(kFixture));
    Db db(kFixture);
    EXPECT_EQ(columns(db, "_store_meta"), QStringLiteral("key TEXT, value "));
    EXPECT_EQ(columns(db, "_store_entities"), QStringLiteral("entity TEXT, max_pk INTEGER=0"));
    EXPECT_EQ(columns(db, "_store_attributes"),
              QStringLiteral("entity TEXT, attribute TEXT, type TEXT, added_in_version INTEGER"));
    EXPECT_EQ(columns(db, "JournalEntry"),
              QStringLiteral("_pk INTEGER, recid TEXT, start_date REAL, end_date REAL, url_path TEXT, "
                             "url_shapshotpath TEXT, url_mdate REAL, url_modified INTEGER=0, app_name TEXT, "
                             "app_id TEXT, win_name TEXT, tags TEXT, comments TEXT, file_ext TEXT, "
                             "file_kind TEXT='Document', stare_count INTEGER=0, orderid INTEGER=0, "
                             "is_flagged INTEGER=0, type INTEGER=0"));
    EXPECT_EQ(columns(db, "RelationEntry"),
              QStringLiteral("_pk INTEGER, fromEntry TEXT, toEntry TEXT, "
                             "switch_count INTEGER=0, start_date REAL, end_date REAL"));
    EXPECT_EQ(columns(db, "TagItem"), QStringLiteral("_pk INTEGER, tag_name TEXT, is_group INTEGER, "
                                                     "active INTEGER=0, tag_color BLOB, order INTEGER=0"));
    EXPECT_EQ(columns(db, "JournalConfig"),
              QStringLiteral(
                  "_pk INTEGER, journalid TEXT, comments TEXT, take_screenshots INTEGER, "
                  "take_screenshots_files INTEGER, take_screenshots_files_full INTEGER, "
                  "take_screenshots_web INTEGER, take_screenshots_web_full INTEGER, "
                  "this_space_only INTEGER, ignore_rule BLOB, context_script BLOB, sort_descriptors BLOB"));
    const auto indexes =
        db.rows("SELECT name FROM sqlite_master WHERE type = 'index' AND name NOT LIKE 'sqlite_%' "
                "ORDER BY name");
    QStringList names;
    for (const auto& r : indexes)
        names << r.first();
    EXPECT_EQ(names.join(u' '),
              QStringLiteral("JournalConfig_journalid JournalEntry_recid JournalEntry_url_path "
                             "RelationEntry_fromEntry RelationEntry_toEntry TagItem_tag_name"));
    const auto meta = db.rows("SELECT key, value FROM _store_meta WHERE key != 'store_uuid' ORDER BY key");
    EXPECT_EQ(meta, (QList<QStringList>{{QStringLiteral("format_version"), QStringLiteral("1")},
                                        {QStringLiteral("model"), QStringLiteral("JournalDocument")},
                                        {QStringLiteral("model_version"), QStringLiteral("2")}}));
    EXPECT_EQ(db.rows("SELECT type, added_in_version FROM _store_attributes WHERE entity = 'TagItem' AND "
                      "attribute = 'tag_color'"),
              (QList<QStringList>{{QStringLiteral("transformable"), QStringLiteral("2")}}));
    EXPECT_EQ(db.rows("SELECT max_pk FROM _store_entities WHERE entity = 'JournalEntry'"),
              (QList<QStringList>{{QStringLiteral("3")}}));
}

TEST(StoreFormat, TheCodeStillWritesTheFixturesSchema)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.tessivar"));
    ASSERT_TRUE(SqliteStore::open(fresh, journalModel()));
    const char* schema = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
    EXPECT_EQ(Db(fresh).rows(schema), Db(kFixture).rows(schema));
    const char* attributes = "SELECT * FROM _store_attributes ORDER BY entity, attribute";
    EXPECT_EQ(Db(fresh).rows(attributes), Db(kFixture).rows(attributes));
}

TEST(StoreFormat, ValuesAreStoredAsDocumented)
{
    Db db(kFixture);
    EXPECT_EQ(db.rows("SELECT _pk, end_date, is_flagged, type, url_shapshotpath FROM JournalEntry WHERE "
                      "recid = '00000000-0000-0000-0000-000000000003'"),
              (QList<QStringList>{{QStringLiteral("3"), QStringLiteral("1714574160.5"), QStringLiteral("1"),
                                   QStringLiteral("20"), QStringLiteral("NULL")}}));
    // What the preview generator reads: newest first, texts as written.
    const auto table =
        db.rows("SELECT \"app_name\", \"win_name\" FROM \"JournalEntry\" ORDER BY \"end_date\" DESC");
    ASSERT_EQ(table.size(), 3);
    EXPECT_EQ(table.first(), (QStringList{QStringLiteral("TextEdit"), QStringLiteral("<b>file3</b> & co")}));

    const QByteArray color = db.blob("SELECT tag_color FROM TagItem");
    EXPECT_TRUE(color.startsWith("bplist00"));
    const QVariantMap c = plist::fromData(color).toMap();
    EXPECT_EQ(c.value(QStringLiteral("$class")).toString(), QStringLiteral("color"));
    EXPECT_EQ(c.value(QStringLiteral("components")).toList().size(), 4);
    const QVariantList order =
        plist::fromData(db.blob("SELECT sort_descriptors FROM JournalConfig")).toList();
    ASSERT_EQ(order.size(), 1);
    EXPECT_EQ(order.first().toMap(),
              (QVariantMap{{QStringLiteral("$class"), QStringLiteral("sortdescriptor")},
                           {QStringLiteral("key"), QStringLiteral("end_date")},
                           {QStringLiteral("ascending"), false},
                           {QStringLiteral("comparison"), QStringLiteral("default")}}));
    const QVariantMap rule = plist::fromData(db.blob("SELECT ignore_rule FROM JournalConfig")).toMap();
    EXPECT_EQ(rule.value(QStringLiteral("format")).toString(), QStringLiteral("app_id == \"com.x\""));

    // And the code reads the fixture back, object ids included.
    SqliteStore::Options readOnly;
    readOnly.readOnly = true;
    auto model = journalModel();
    ObjectContext ctx(model);
    ASSERT_TRUE(ctx.setPersistentStore(SqliteStore::open(kFixture, model, readOnly)));
    const auto tags = ctx.fetch(QStringLiteral("TagItem"), QStringLiteral("tag_name == 'work'"));
    ASSERT_EQ(tags->size(), 1);
    EXPECT_EQ(tags->first()->valueForKey(QStringLiteral("tag_color")).value<QColor>(), QColor(255, 0, 0));
    const QString uuid = db.rows("SELECT value FROM _store_meta WHERE key = 'store_uuid'").first().first();
    ManagedObject* second =
        ctx.objectWithIDString(QStringLiteral("x-tessivar://") + uuid + QStringLiteral("/JournalEntry/p2"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->valueForKey(QStringLiteral("app_name")).toString(), QStringLiteral("Finder"));
}
