// Finding the front window's document in a journal of 100 000 entries: the look-up the command runs
// (a URL or a title ignoring case and diacritics, through the object store) against a
// raw SQLite scan of the same table (url_path = ? OR win_name LIKE ?).

#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalModel.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/store/SqliteStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

struct Journal
{
    QTemporaryDir dir;
    QString path = dir.filePath(S("journal.sqlite"));
    std::unique_ptr<platform::ObjectContext> context;

    static Journal& shared()
    {
        static Journal journal(100000);
        return journal;
    }
    explicit Journal(int entries)
    {
        auto model = tessivar::journalModel();
        context = std::make_unique<platform::ObjectContext>(model);
        (void)context->setPersistentStore(platform::SqliteStore::open(path, model));
        for (int i = 0; i < entries; ++i) {
            platform::ManagedObject* e = context->insertNewObject(S("JournalEntry"));
            e->setValueForKey(S("recid"), S("r%1").arg(i));
            e->setValueForKey(S("url_path"), S("https://example.org/page/%1").arg(i));
            e->setValueForKey(S("win_name"), S("Page number %1 of the site").arg(i));
            e->setValueForKey(S("app_name"), S("Browser"));
        }
        if (!context->save())
            std::abort();
        // As after opening the journal: a fresh context with its entries loaded once.
        context = std::make_unique<platform::ObjectContext>(model);
        (void)context->setPersistentStore(platform::SqliteStore::open(path, model));
        (void)context->fetch(S("JournalEntry"), S("TRUEPREDICATE"));
    }
};

// The last entry by URL, or nothing at all (a full scan either way for the title).
const char* kUrls[] = {"https://example.org/page/99999", "ASWQERERS"};

void BM_SearchRelevantLookup(benchmark::State& state)
{
    Journal& j = Journal::shared();
    const QString url = S(kUrls[state.range(0)]);
    for (auto _ : state)
        benchmark::DoNotOptimize(tessivar::relevantEntry(j.context.get(), url, S("DFDGERER")));
}

void BM_RawSqliteScan(benchmark::State& state)
{
    Journal& j = Journal::shared();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(j.path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"recid\" FROM \"JournalEntry\" WHERE \"url_path\" = ? OR \"win_name\" LIKE ? LIMIT 1",
                       -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kUrls[state.range(0)], -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "%DFDGERER%", -1, SQLITE_STATIC);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sqlite3_step(st));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_SearchRelevantLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
