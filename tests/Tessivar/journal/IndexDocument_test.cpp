#include "Tessivar/journal/IndexDocument.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/interface/MYSearchField.h"
#include "platform/controllers/ArrayController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/store/ObjectContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace tessivar;
using platform::dialogs::DialogEngine;
using platform::dialogs::FakeDialogEngine;

namespace {

QDateTime gmt(const char* text)
{
    QDateTime d = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    d.setTimeZone(QTimeZone::utc());
    return d;
}

QVariantMap period(const char* start, const char* end, int stare = 5, const QString& url = QString())
{
    QVariantMap row{{QStringLiteral("start_date"), gmt(start)},
                    {QStringLiteral("end_date"), gmt(end)},
                    {QStringLiteral("stare_count"), stare},
                    {QStringLiteral("app_name"), QStringLiteral("app")},
                    {QStringLiteral("app_id"), QStringLiteral("journal")}};
    if (!url.isEmpty())
        row.insert(QStringLiteral("url_path"), url);
    return row;
}

struct Index
{
    QTemporaryDir dir;
    FakeDialogEngine* dialogs = nullptr;
    std::unique_ptr<IndexDocument> index;
    QStringList trashed;
    QStringList opened;
    QList<QPair<QString, QString>> revealedOpen;
    QStringList openJournals;
    stroven::MYGlobalContext shared;

    explicit Index(const QString& storePath = QString())
    {
        shared.awakeFromNib();
        auto engine = std::make_unique<FakeDialogEngine>();
        dialogs = engine.get();
        DialogEngine::setInstance(std::move(engine));
        index = std::make_unique<IndexDocument>(storePath.isEmpty() ? store() : storePath);
        index->hooks.trashFile = [this](const QString& path) {
            trashed << path;
            return QFile::remove(path);
        };
        index->hooks.openJournalFile = [this](const QString& path) { opened << path; };
        index->hooks.revealInOpenJournal = [this](const QString& journal, const QString& recid) {
            if (!openJournals.contains(journal))
                return false;
            revealedOpen << qMakePair(journal, recid);
            return true;
        };
        index->awakeFromNib();
    }
    QString store() const { return dir.filePath(QStringLiteral("MasterJournalIndex.tessivarix")); }
    int rows(const QString& journal) const
    {
        const auto found = index->managedObjectContext()->fetch(QStringLiteral("IndexEntry"),
                                                                QStringLiteral("journalid == %@"), {journal});
        return found ? int(found->size()) : -1;
    }
};

// The rows in the file, read with SQLite alone.
int rowsInFile(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* stmt = nullptr;
    int count = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM IndexEntry", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        count = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

} // namespace

TEST(IndexDocument, ASaveReplacesTheJournalsRowsAndReachesTheFileSoon)
{
    Index ix;
    ix.index->replaceJournalRows(QStringLiteral("J1"), {period("2024-05-01T09:00:00", "2024-05-01T10:00:00"),
                                                        period("2024-05-02T09:00:00", "2024-05-02T11:00:00")});
    ix.index->replaceJournalRows(QStringLiteral("J2"), {period("2024-05-03T09:00:00", "2024-05-03T10:00:00")});
    ix.index->replaceJournalRows(QStringLiteral("J1"), {period("2024-05-01T09:00:00", "2024-05-01T10:00:00"),
                                                        period("2024-05-02T09:00:00", "2024-05-02T12:00:00")});
    EXPECT_EQ(ix.rows(QStringLiteral("J1")), 2);
    EXPECT_EQ(ix.rows(QStringLiteral("J2")), 1);
    EXPECT_EQ(ix.index->allJournalEntries()->arrangedCount(), 3);
    // The rows are written about a second after the journal's save, not only at the end.
    QTRY_COMPARE_WITH_TIMEOUT(rowsInFile(ix.store()), 3, 3000);

    // A second index on the same file reads them back.
    ix.index.reset();
    Index again(ix.store());
    EXPECT_EQ(again.rows(QStringLiteral("J1")), 2);
}

TEST(IndexDocument, DaysDurationsAndNames)
{
    Index ix;
    platform::ManagedObject* late =
        ix.index->recordEntryRecID(QStringLiteral("J"), QStringLiteral("J"), period("2024-05-01T23:30:00", "2024-05-01T23:30:00"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->valueForKey(QStringLiteral("mdate")).toDateTime(), gmt("2024-05-01T00:00:00"));
    EXPECT_EQ(late->valueForKey(QStringLiteral("duration")).toLongLong(), 6000);
    EXPECT_EQ(late->valueForKey(QStringLiteral("journalName")).toString(), QStringLiteral("Unknown"));
    platform::UserDefaults::standard().setObjectForKey(QStringLiteral("/home/u/Diary/Diary.tessivar"), QStringLiteral("J_file"));
    EXPECT_EQ(late->valueForKey(QStringLiteral("journalName")).toString(), QStringLiteral("Diary"));
    // Before 2001 a day is still its own midnight.
    EXPECT_EQ(indexDay(gmt("1999-12-31T23:30:00")), gmt("1999-12-31T00:00:00"));
    EXPECT_EQ(indexDay(gmt("2001-01-01T00:00:00")), gmt("2001-01-01T00:00:00"));
    const auto* two = ix.index->recordEntryRecID(QStringLiteral("J"), QStringLiteral("J"),
                                                 period("2024-05-01T09:00:00", "2024-05-01T09:01:40"));
    EXPECT_EQ(two->valueForKey(QStringLiteral("duration")).toLongLong(), 100000);
    (void)ix.index->recordEntryRecID(QStringLiteral("J"), QStringLiteral("J"), period("2024-04-30T23:00:00", "2024-05-01T01:00:00"));

    ix.index->removeEntriesForJournalID(QStringLiteral("J"), gmt("2024-05-01T00:00:00"));
    EXPECT_EQ(ix.rows(QStringLiteral("J")), 2); // the day before went, the 23:30 row stayed
    ix.index->removeEntriesForJournalID(QStringLiteral("J"));
    EXPECT_EQ(ix.rows(QStringLiteral("J")), 0);
}

TEST(IndexDocument, DeletingTrashesExactlyTheJournalFile)
{
    Index ix;
    const QString odd = ix.dir.filePath(QStringLiteral("{a}*/j*.tessivar"));
    const QString sibling = ix.dir.filePath(QStringLiteral("{a}*/journal.tessivar"));
    QDir().mkpath(QFileInfo(odd).absolutePath());
    for (const QString& path : {odd, sibling}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ix.index->replaceJournalRows(QStringLiteral("J"), {period("2024-05-01T09:00:00", "2024-05-01T10:00:00", 5,
                                                              QUrl::fromLocalFile(odd).toString())});
    ix.index->replaceJournalRows(QStringLiteral("K"), {period("2024-05-02T09:00:00", "2024-05-02T10:00:00")});
    platform::ArrayController* rows = ix.index->allJournalEntries();
    const auto selectJournal = [&](const char* id) {
        for (const QVariant& row : rows->arrangedObjects())
            if (platform::valueForKey(row, QStringLiteral("journalid")).toString() == QLatin1String(id))
                ASSERT_TRUE(rows->setSelectedObjects({row}));
    };

    selectJournal("J");
    ix.dialogs->answerWithButton(QStringLiteral("Cancel"));
    ix.index->deleteSelection();
    EXPECT_EQ(rows->arrangedCount(), 2);

    ix.dialogs->answerWithButton(QStringLiteral("Delete journal"));
    ix.index->deleteSelection();
    ASSERT_EQ(ix.dialogs->requests().size(), 2);
    EXPECT_EQ(ix.dialogs->requests().last().title, QStringLiteral("You are about to delete the entire journal"));
    EXPECT_EQ(ix.dialogs->requests().last().buttons,
              QStringList({QStringLiteral("Remove from the overview"), QStringLiteral("Delete journal"), QStringLiteral("Cancel")}));
    EXPECT_EQ(ix.trashed, QStringList{odd});
    EXPECT_FALSE(QFile::exists(odd));
    EXPECT_TRUE(QFile::exists(sibling));
    EXPECT_EQ(ix.rows(QStringLiteral("J")), 0);

    // A row without a file leaves the overview only.
    selectJournal("K");
    ix.dialogs->answerWithButton(QStringLiteral("Remove from the overview"));
    ix.index->deleteSelection();
    EXPECT_EQ(ix.trashed.size(), 1);
    EXPECT_EQ(rows->arrangedCount(), 0);
    EXPECT_FALSE(ix.index->journalFilter()->selectedItem().isValid());
}

TEST(IndexDocument, RevealingOpenAndClosedJournals)
{
    Index ix;
    ix.openJournals << QStringLiteral("OPEN");
    EXPECT_TRUE(ix.index->revealRecordIDInJournalID(QStringLiteral("E1"), QStringLiteral("OPEN")));
    EXPECT_EQ(ix.revealedOpen.size(), 1);
    EXPECT_TRUE(ix.opened.isEmpty());

    // A closed journal without a known file cannot be revealed.
    EXPECT_FALSE(ix.index->revealRecordIDInJournalID(QStringLiteral("E2"), QStringLiteral("CLOSED")));
    platform::UserDefaults::standard().setObjectForKey(QStringLiteral("/j/Closed.tessivar"), QStringLiteral("CLOSED_file"));
    EXPECT_TRUE(ix.index->revealRecordIDInJournalID(QStringLiteral("E2"), QStringLiteral("CLOSED")));
    EXPECT_EQ(ix.opened, QStringList{QStringLiteral("/j/Closed.tessivar")});
    EXPECT_EQ(ix.shared.get(QStringLiteral("search_recid")).toString(),
              QStringLiteral("E2"));

    // By an index row's id.
    ix.index->replaceJournalRows(QStringLiteral("CLOSED"), {period("2024-05-01T09:00:00", "2024-05-01T10:00:00")});
    EXPECT_TRUE(ix.index->revealRecordID(QStringLiteral("CLOSED")));
    EXPECT_EQ(ix.opened.size(), 2);
    EXPECT_FALSE(ix.index->revealRecordID(QStringLiteral("nothing")));
}

TEST(IndexDocument, APendingSearchIsTakenOnce)
{
    Index ix;
    ix.index->replaceJournalRows(QStringLiteral("J"), {period("2024-05-01T09:00:00", "2024-05-01T10:00:00", 5,
                                                              QStringLiteral("file://localhost/x/Lantern.tessivar"))});
    ix.index->replaceJournalRows(QStringLiteral("K"), {period("2024-05-02T09:00:00", "2024-05-02T10:00:00", 5,
                                                              QStringLiteral("file://localhost/x/Other.tessivar"))});
    bool cleared = false;
    ix.index->hooks.clearActiveJournal = [&] { cleared = true; };
    ix.shared.setTo(QStringLiteral("search_string"), QStringLiteral("lantern"));
    ix.index->windowDidBecomeMain();
    EXPECT_TRUE(cleared);
    EXPECT_EQ(ix.index->searchField()->text(), QStringLiteral("lantern"));
    EXPECT_EQ(ix.index->allJournalEntries()->arrangedCount(), 1);
    EXPECT_FALSE(ix.shared.get(QStringLiteral("search_string")).isValid());
    EXPECT_TRUE(ix.index->journalFilter()->lastDate().isValid());
    ix.index->searchField()->clear();
    ix.index->windowDidBecomeMain();
    EXPECT_EQ(ix.index->allJournalEntries()->arrangedCount(), 2);
}

TEST(IndexDocument, AStoreThatCannotBeAddedIsReportedAndTheProgramRunsOn)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Index ix(dir.filePath(QStringLiteral("file/MasterJournalIndex.tessivarix")));
    EXPECT_EQ(ix.dialogs->requests().size(), 1);
    ix.index->replaceJournalRows(QStringLiteral("J"), {period("2024-05-01T09:00:00", "2024-05-01T10:00:00")});
    EXPECT_EQ(ix.rows(QStringLiteral("J")), 1);
    EXPECT_FALSE(ix.index->save());
    EXPECT_EQ(ix.dialogs->requests().size(), 1);
}
