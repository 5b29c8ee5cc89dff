// The entry-list filter on a journal of 100 000 entries, against plain SQLite on the same file:
//   Range          range 2 and 3 until the list's arranged objects are ready   vs the same SELECT
//   QueryWord      one keystroke of the query words
//   FulltextHits   10 000 hits ("url_path IN", then "recid IN")                vs ids in a temporary table
// The ratios are counters of the "_Ours" runs ("x_raw").
#include "Tessivar/journal/JournalFilter.h"
#include "Tessivar/journal/JournalModel.h"
#include "Stroven/SearchEngine/MYFoundItem.h"
#include "platform/controllers/ArrayController.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>

using namespace tessivar;

namespace {

constexpr int kEntries = 100000;
constexpr int kHits = 10000;
const QDateTime kLast = QDateTime(QDate(2024, 6, 1), QTime(10, 0));

QString urlOf(int i)
{
    return QStringLiteral("file://localhost/home/someone/Documents/p%1/notes-%2.txt").arg(i % 97).arg(i);
}

// One journal file for the whole run: an entry a minute, back from the reference day.
const QString& journalFile()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("Bench.tessivar"));
        platform::ObjectContext context(journalModel());
        (void)context.setPersistentStore(platform::SqliteStore::open(file, journalModel()));
        for (int i = 0; i < kEntries; ++i) {
            platform::ManagedObject* e = context.insertNewObject(QStringLiteral("JournalEntry"));
            e->setValueForKey(QStringLiteral("recid"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
            e->setValueForKey(QStringLiteral("url_path"), urlOf(i));
            e->setValueForKey(QStringLiteral("app_name"), i % 2 ? QStringLiteral("Editor") : QStringLiteral("Browser"));
            e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("notes %1").arg(i));
            e->setValueForKey(QStringLiteral("end_date"), kLast.addSecs(-60LL * i));
            e->setValueForKey(QStringLiteral("start_date"), kLast.addSecs(-60LL * i - 30));
            e->setValueForKey(QStringLiteral("stare_count"), i % 9);
        }
        (void)context.save();
        return file;
    }();
    return path;
}

struct Journal : JournalFilterDocument
{
    platform::ObjectContext* managedObjectContext() const override { return context.get(); }
    stroven::MYSearchEngine* searchEngine() const override { return nullptr; }

    std::unique_ptr<platform::ObjectContext> context;
    platform::ArrayController entries;
    JournalFilter filter;

    Journal() : context(std::make_unique<platform::ObjectContext>(journalModel()))
    {
        (void)context->setPersistentStore(platform::SqliteStore::open(journalFile(), journalModel()));
        entries.setEntityName(QStringLiteral("JournalEntry"));
        entries.setSortDescriptors({platform::SortDescriptor(QStringLiteral("end_date"), false)});
        entries.setManagedObjectContext(context.get());
        QObject::connect(&filter, &JournalFilter::predicateChanged, &entries,
                         [this](const platform::Predicate& p) { entries.setFilterPredicate(p); });
        filter.setDocument(this);
        filter.setLastDate(kLast);
        filter.setZoomLevel(2);
    }
};

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

double g_rawRange = 0;
double g_rawHits = 0;

void BM_Range_RawSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(journalFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT recid FROM JournalEntry WHERE stare_count > ? AND end_date >= ? AND end_date <= ? "
                       "ORDER BY end_date DESC",
                       -1, &st, nullptr);
    double total = 0;
    qint64 n = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        for (qint64 days : {1, 6}) {
            sqlite3_bind_int64(st, 1, 2);
            sqlite3_bind_double(st, 2, double(date4day(days, kLast).toMSecsSinceEpoch()) / 1000);
            sqlite3_bind_double(st, 3, double(date4day(0, kLast).toMSecsSinceEpoch()) / 1000);
            n = 0;
            while (sqlite3_step(st) == SQLITE_ROW)
                ++n;
            sqlite3_reset(st);
        }
        const double s = seconds(t);
        total += s;
        state.SetIterationTime(s);
    }
    g_rawRange = total / double(state.iterations());
    state.counters["rows"] = double(n);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

void BM_Range_Ours(benchmark::State& state)
{
    Journal j;
    double total = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        j.filter.setScope(2);
        benchmark::DoNotOptimize(j.entries.arrangedObjects());
        j.filter.setScope(3);
        benchmark::DoNotOptimize(j.entries.arrangedObjects());
        const double s = seconds(t);
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["rows"] = double(j.entries.arrangedCount());
    if (g_rawRange > 0)
        state.counters["x_raw"] = total / double(state.iterations()) / g_rawRange;
}

void BM_QueryWord_Ours(benchmark::State& state)
{
    Journal j;
    j.filter.setScope(0);
    const QStringList typed{QStringLiteral("n"), QStringLiteral("no"), QStringLiteral("not"), QStringLiteral("note")};
    int k = 0;
    for (auto _ : state) {
        j.filter.setQueryWords(typed.at(k++ % typed.size()));
        benchmark::DoNotOptimize(j.entries.arrangedObjects());
    }
}

QList<stroven::MYFoundItem> hits()
{
    QList<stroven::MYFoundItem> out;
    for (int i = 0; i < kHits; ++i) {
        const int entry = i * 7;
        out << stroven::MYFoundItem(
            QUrl(QStringLiteral("file:///home/someone/Documents/p%1/notes-%2.txt").arg(entry % 97).arg(entry)), 1);
    }
    return out;
}

void BM_FulltextHits_RawSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(journalFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_exec(db, "CREATE TEMP TABLE hits(url TEXT PRIMARY KEY)", nullptr, nullptr, nullptr);
    const QList<stroven::MYFoundItem> found = hits();
    double total = 0;
    qint64 n = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN; DELETE FROM hits", nullptr, nullptr, nullptr);
        sqlite3_stmt* ins = nullptr;
        sqlite3_prepare_v2(db, "INSERT OR IGNORE INTO hits VALUES (?)", -1, &ins, nullptr);
        for (const stroven::MYFoundItem& h : found) {
            const QByteArray u = QString(QStringLiteral("file://localhost") + h.url().path()).toUtf8();
            sqlite3_bind_text(ins, 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
            sqlite3_step(ins);
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT recid FROM JournalEntry WHERE url_path IN (SELECT url FROM hits)", -1, &st, nullptr);
        n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++n;
        sqlite3_finalize(st);
        const double s = seconds(t);
        total += s;
        state.SetIterationTime(s);
    }
    g_rawHits = total / double(state.iterations());
    state.counters["rows"] = double(n);
    sqlite3_close(db);
}

void BM_FulltextHits_Ours(benchmark::State& state)
{
    Journal j;
    j.filter.setScope(0);
    const QList<stroven::MYFoundItem> found = hits();
    double total = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        j.filter.fileSearchReturnedResult(nullptr, found);
        benchmark::DoNotOptimize(j.entries.arrangedObjects());
        const double s = seconds(t);
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["rows"] = double(j.entries.arrangedCount());
    if (g_rawHits > 0)
        state.counters["x_raw"] = total / double(state.iterations()) / g_rawHits;
}

} // namespace

BENCHMARK(BM_Range_RawSqlite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Range_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QueryWord_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FulltextHits_RawSqlite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FulltextHits_Ours)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
