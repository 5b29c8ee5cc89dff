// The program on the test display, ended by a termination signal with an unsaved entry: the journal
// is saved first, then the overview of journals, so the overview's row of the journal's busy period
// already holds the entry that only the journal's own save at the end put into it.
#include "Tessivar/journal/JournalModel.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"

#include "ProgramOnDisplay.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <memory>

using namespace tessivar::test;

namespace {

// The rows of one query on a file, opened read-only with plain SQLite; every column as text.
QList<QStringList> rowsOf(const QString& file, const char* sql)
{
    QList<QStringList> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    row << QString::fromUtf8(text ? text : "");
                }
                rows << row;
            }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return rows;
}

class EndingOrderTest : public ProgramOnDisplayTest
{
protected:
    // Runs a second start of the program with the arguments (handed to the running one) to its end.
    bool run(const QStringList& arguments, QString* out = nullptr)
    {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(program, arguments);
        const bool ended = p.waitForFinished(60000) && p.exitCode() == 0;
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput().trimmed());
        return ended;
    }
};

} // namespace

TEST_F(EndingOrderTest, TheSignalSavesTheJournalAndThenTheOverviewWithItsNewRows)
{
    QString store;
    ASSERT_TRUE(
        run({QStringLiteral("--new-journal"), home.filePath(QStringLiteral("Journals/Week"))}, &store));
    ASSERT_TRUE(QFileInfo::exists(store)) << store.toStdString();
    // A busy period that began ten minutes ago, saved before the program starts.
    const QDateTime began = QDateTime::currentDateTimeUtc().addSecs(-600);
    {
        platform::ObjectContext context(tessivar::journalModel());
        ASSERT_TRUE(context.setPersistentStore(platform::SqliteStore::open(store, tessivar::journalModel())));
        platform::ManagedObject* e = context.insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("recid"),
                          QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file://localhost/srv/earlier.txt"));
        e->setValueForKey(QStringLiteral("app_name"), QStringLiteral("Record"));
        e->setValueForKey(QStringLiteral("start_date"), began);
        e->setValueForKey(QStringLiteral("end_date"), began.addSecs(60));
        e->setValueForKey(QStringLiteral("stare_count"), 2);
        ASSERT_TRUE(context.save());
    }
    const QString index =
        home.filePath(QStringLiteral(".local/share/Tessivar/MasterJournalIndex.tessivarix"));

    start({store});
    const xcb_window_t journalWindow = windowOfProgram(QStringLiteral("Week"));
    ASSERT_NE(journalWindow, XCB_WINDOW_NONE) << output().toStdString();
    wm->setActive(journalWindow);
    x->focus(journalWindow);
    QThread::msleep(300);

    // An entry from outside, unsaved until the end.
    const QDateTime added = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(run({QStringLiteral("vovuzorad://add-journal?url_path=/srv/later.txt")}));
    ASSERT_TRUE(waitUntil([&] { return output().contains(QStringLiteral("entry from outside")); }, 30000))
        << output().toStdString();
    QThread::msleep(300);
    ASSERT_EQ(rowsOf(store, "SELECT url_path FROM JournalEntry WHERE url_path LIKE '%later.txt'").size(), 0)
        << "the entry is not saved before the end";

    ASSERT_EQ(::kill(pid_t(app.processId()), SIGTERM), 0);
    ASSERT_TRUE(app.waitForFinished(60000));
    (void)output();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << log.toStdString();

    // The journal on disk holds the entry.
    EXPECT_EQ(rowsOf(store, "SELECT url_path FROM JournalEntry WHERE url_path LIKE '%later.txt'").size(), 1)
        << log.toStdString();
    // The overview's row of the period was made by that save and reached its file after it: it ends
    // with the new entry, not with the earlier one.
    const QList<QStringList> ids = rowsOf(store, "SELECT journalid FROM JournalConfig");
    ASSERT_EQ(ids.size(), 1);
    const QList<QStringList> rows = rowsOf(index, "SELECT journalid, end_date, stare_count FROM IndexEntry");
    QList<QStringList> ours;
    for (const QStringList& r : rows)
        if (r.value(0) == ids.first().value(0))
            ours << r;
    ASSERT_EQ(ours.size(), 1) << rows.size() << " rows in the overview; " << log.toStdString();
    EXPECT_GE(ours.first().value(1).toDouble(), double(added.toSecsSinceEpoch()) - 1);
    EXPECT_EQ(ours.first().value(2).toInt(), 3);
    EXPECT_GE(QFileInfo(index).lastModified(), QFileInfo(store).lastModified());
}
