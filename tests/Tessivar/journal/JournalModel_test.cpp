// The journal's model: what it writes is the fixture journal store's schema (which the store's own
// format test checks against its copy of the model, and the preview generator reads), its entities
// make the journal's classes, and the settings row is filled as a new journal needs it.
#include "JournalTesting.h"

#include "Tessivar/journal/JournalConfig.h"
#include "Tessivar/journal/TagItem.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/SortDescriptor.h"
#include "platform/store/SqliteStore.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace tessivar;
using tessivar::test::TestJournal;

namespace {

QList<QStringList> rows(const QString& path, const char* sql)
{
    QList<QStringList> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                row << (text ? QString::fromUtf8(text) : QStringLiteral("NULL"));
            }
            out << row;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

} // namespace

TEST(JournalModel, WritesTheFixtureStoresSchema)
{
    const QString fixture = QStringLiteral(TESSIVAR_FIXTURES "/store/Journal.tessivar");
    ASSERT_TRUE(QFile::exists(fixture));
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.tessivar"));
    ASSERT_TRUE(platform::SqliteStore::open(fresh, journalModel()));

    const char* attributes = "SELECT entity, attribute, type, added_in_version FROM _store_attributes "
                             "ORDER BY entity, attribute";
    const auto expected = rows(fixture, attributes);
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(rows(fresh, attributes), expected);
    // Column order, types, defaults and indexes; a file written before the application id was
    // indexed gains that index when it opens.
    const char* schema = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name";
    const QString older = dir.filePath(QStringLiteral("older.tessivar"));
    ASSERT_TRUE(QFile::copy(fixture, older));
    ASSERT_TRUE(QFile::setPermissions(older, QFile::ReadOwner | QFile::WriteOwner));
    const char* appIdIndex = "SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%app_id%'";
    EXPECT_TRUE(rows(older, appIdIndex).isEmpty());
    ASSERT_TRUE(platform::SqliteStore::open(older, journalModel()));
    EXPECT_EQ(rows(older, appIdIndex).size(), 1);
    EXPECT_EQ(rows(fresh, schema), rows(older, schema));
    EXPECT_EQ(rows(fresh, "SELECT value FROM _store_meta WHERE key = 'model_version'"),
              (QList<QStringList>{{QString::number(kJournalModelVersion)}}));
}

TEST(JournalModel, EntitiesMakeTheirClasses)
{
    TestJournal journal;
    auto* ctx = journal.context.get();
    EXPECT_NE(qobject_cast<JournalEntry*>(ctx->insertNewObject(QStringLiteral("JournalEntry"))), nullptr);
    EXPECT_NE(qobject_cast<TagItem*>(ctx->insertNewObject(QStringLiteral("TagItem"))), nullptr);
    platform::ManagedObject* relation = ctx->insertNewObject(QStringLiteral("RelationEntry"));
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(qobject_cast<JournalEntry*>(relation), nullptr);
    // A new entry's defaults.
    auto* entry = journal.entry();
    EXPECT_EQ(entry->valueForKey(QStringLiteral("file_kind")).toString(), QStringLiteral("Document"));
    EXPECT_EQ(entry->valueForKey(QStringLiteral("stare_count")).toLongLong(), 0);
    EXPECT_EQ(entry->valueForKey(QStringLiteral("type")).toLongLong(), 0);
}

TEST(JournalModel, ConfigRowIsMadeOnceFromTheDefaultsAndRepaired)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBoolForKey(true, QStringLiteral("take_screenshots"));
    defaults.setBoolForKey(true, QStringLiteral("this_space_only"));
    TestJournal journal;
    platform::ManagedObject* config = journalConfig(journal.context.get());
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->valueForKey(QStringLiteral("take_screenshots")), QVariant(true));
    EXPECT_EQ(config->valueForKey(QStringLiteral("this_space_only")), QVariant(true));
    EXPECT_EQ(config->valueForKey(QStringLiteral("take_screenshots_web")), QVariant(false));
    const QString id = config->valueForKey(QStringLiteral("journalid")).toString();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(
        platform::SortDescriptor::listFromValue(config->valueForKey(QStringLiteral("sort_descriptors"))),
        (QList<platform::SortDescriptor>{platform::SortDescriptor(QStringLiteral("end_date"), false)}));

    // The same row next time; the defaults are copied only at the insert, missing ids are refilled.
    defaults.setBoolForKey(false, QStringLiteral("take_screenshots"));
    config->setValueForKey(QStringLiteral("journalid"), QVariant());
    EXPECT_EQ(journalConfig(journal.context.get()), config);
    EXPECT_EQ(config->valueForKey(QStringLiteral("take_screenshots")), QVariant(true));
    EXPECT_EQ(config->valueForKey(QStringLiteral("journalid")).toString().size(), 36);
    EXPECT_EQ(
        journal.context->fetch(QStringLiteral("JournalConfig"), QStringLiteral("TRUEPREDICATE"))->size(), 1);
}
