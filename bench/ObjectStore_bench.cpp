// The object store against plain SQLite on the same rows, 100 000 journal entries:
//   SaveNewEntries     one save of 100 000 inserted entries    vs one prepared INSERT in one transaction
//   OpenAndFetchAll    open the store and fetch every entry    vs SELECT of every row and column
//   MergeFetch         the recorder's merge fetch, 50 unsaved  vs the same WHERE through the SQL index
//   LoadedMemory       resident memory with 100 000 entries loaded
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"
// The journal model the tests declare.
#include "tests/platform/store/TestModels_helper.cpp"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <unistd.h>

using namespace platform;

namespace {

constexpr int kEntries = 100000;
const qint64 kBase = 1700000000000LL; // ms

struct Row
{
    QString recid, url, app, appId, title, tags, ext, kind;
    QDateTime start, end, mdate;
    qint64 count, order;
    bool flagged, modified;
    int type;
};

const std::vector<Row>& rows()
{
    static std::vector<Row> r = [] {
        std::vector<Row> out;
        out.reserve(kEntries);
        const QStringList apps{QStringLiteral("Safari"), QStringLiteral("TextEdit"), QStringLiteral("Finder"),
                               QStringLiteral("Mail"), QStringLiteral("Preview")};
        for (int i = 0; i < kEntries; ++i) {
            Row e;
            e.recid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
            e.url = QStringLiteral("file://localhost/home/someone/Documents/Project%1/notes-%2.txt")
                        .arg(i % 97)
                        .arg(i % 2000);
            e.app = apps.at(i % apps.size());
            e.appId = QStringLiteral("com.example.") + e.app;
            e.title = QStringLiteral("notes-%1.txt — Project %2").arg(i % 2000).arg(i % 97);
            e.tags = i % 3 ? QStringLiteral("home work") : QString();
            e.ext = QStringLiteral("txt");
            e.kind = QStringLiteral("Plain Text");
            e.start = QDateTime::fromMSecsSinceEpoch(kBase + qint64(i) * 60000, Qt::UTC);
            e.end = e.start.addSecs(45);
            e.mdate = e.start.addSecs(-3600);
            e.count = 1 + i % 17;
            e.order = i + 1;
            e.flagged = i % 11 == 0;
            e.modified = i % 5 == 0;
            e.type = i % 10 == 0 ? 20 : 0;
            out.push_back(e);
        }
        return out;
    }();
    return r;
}

void fill(ManagedObject* o, const Row& e)
{
    const std::pair<QString, QVariant> values[] = {
        {QStringLiteral("recid"), e.recid},         {QStringLiteral("start_date"), e.start},
        {QStringLiteral("end_date"), e.end},        {QStringLiteral("url_path"), e.url},
        {QStringLiteral("url_mdate"), e.mdate},     {QStringLiteral("url_modified"), e.modified},
        {QStringLiteral("app_name"), e.app},        {QStringLiteral("app_id"), e.appId},
        {QStringLiteral("win_name"), e.title},      {QStringLiteral("file_ext"), e.ext},
        {QStringLiteral("file_kind"), e.kind},      {QStringLiteral("stare_count"), e.count},
        {QStringLiteral("orderid"), e.order},       {QStringLiteral("is_flagged"), e.flagged},
        {QStringLiteral("type"), e.type},
    };
    for (const auto& [key, value] : values)
        o->setValueForKey(key, value);
    if (!e.tags.isEmpty())
        o->setValueForKey(QStringLiteral("tags"), e.tags);
}

std::unique_ptr<ObjectContext> openContext(const QString& path)
{
    auto model = tessivar::test::journalModel();
    auto ctx = std::make_unique<ObjectContext>(model);
    (void)ctx->setPersistentStore(SqliteStore::open(path, model));
    return ctx;
}

void insertAll(ObjectContext& ctx)
{
    for (const Row& e : rows())
        fill(ctx.insertNewObject(QStringLiteral("JournalEntry")), e);
}

QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

// A store of 100 000 entries written once and shared by the read benchmarks.
QString savedStore()
{
    static const QString path = [] {
        const QString p = scratch().filePath(QStringLiteral("saved.tessivar"));
        auto ctx = openContext(p);
        insertAll(*ctx);
        (void)ctx->save();
        ctx.reset();
        QCoreApplication::processEvents();
        return p;
    }();
    return path;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double residentMB()
{
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One save of every entry into a new store a run; the clock covers the inserts too when asked.
void runSaves(benchmark::State& state, const QString& name, bool timeInserts)
{
    int run = 0;
    for (auto _ : state) {
        const QString path = scratch().filePath(QStringLiteral("%1%2.tessivar").arg(name).arg(run++));
        auto ctx = openContext(path);
        if (!timeInserts)
            insertAll(*ctx);
        const auto start = std::chrono::steady_clock::now();
        if (timeInserts)
            insertAll(*ctx);
        const bool ok = ctx->save();
        state.SetIterationTime(seconds(start));
        if (!ok)
            state.SkipWithError("save failed");
        ctx.reset();
        QCoreApplication::processEvents();
        QFile::remove(path);
    }
}

void BM_SaveNewEntries_Ours(benchmark::State& state)
{
    runSaves(state, QStringLiteral("save"), false);
    state.counters["entries"] = kEntries;
}

// The same rows and columns through one prepared statement in one transaction.
void BM_SaveNewEntries_RawSqlite(benchmark::State& state)
{
    // The rows as SQLite takes them, made before the clock starts.
    struct Raw
    {
        QByteArray recid, url, app, appId, title, tags, ext, kind;
        double start, end, mdate;
    };
    std::vector<Raw> raw;
    raw.reserve(kEntries);
    for (const Row& e : rows())
        raw.push_back({e.recid.toUtf8(), e.url.toUtf8(), e.app.toUtf8(), e.appId.toUtf8(), e.title.toUtf8(),
                       e.tags.toUtf8(), e.ext.toUtf8(), e.kind.toUtf8(),
                       double(e.start.toMSecsSinceEpoch()) / 1000, double(e.end.toMSecsSinceEpoch()) / 1000,
                       double(e.mdate.toMSecsSinceEpoch()) / 1000});
    int run = 0;
    for (auto _ : state) {
        const QString path = scratch().filePath(QStringLiteral("raw%1.sqlite").arg(run++));
        // The table our store makes (empty), so both write the same schema and indexes.
        openContext(path).reset();
        sqlite3* db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO JournalEntry (_pk, recid, start_date, end_date, url_path, url_shapshotpath, "
            "url_mdate, url_modified, app_name, app_id, win_name, tags, comments, file_ext, file_kind, "
            "stare_count, orderid, is_flagged, type) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            -1, &st, nullptr);
        const auto start = std::chrono::steady_clock::now();
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        auto text = [&](int i, const QByteArray& b) {
            if (b.isEmpty())
                sqlite3_bind_null(st, i);
            else
                sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_STATIC);
        };
        for (int i = 0; i < kEntries; ++i) {
            const Raw& r = raw[size_t(i)];
            const Row& e = rows()[size_t(i)];
            sqlite3_bind_int64(st, 1, i + 1);
            text(2, r.recid);
            sqlite3_bind_double(st, 3, r.start);
            sqlite3_bind_double(st, 4, r.end);
            text(5, r.url);
            sqlite3_bind_null(st, 6);
            sqlite3_bind_double(st, 7, r.mdate);
            sqlite3_bind_int(st, 8, e.modified);
            text(9, r.app);
            text(10, r.appId);
            text(11, r.title);
            text(12, r.tags);
            sqlite3_bind_null(st, 13);
            text(14, r.ext);
            text(15, r.kind);
            sqlite3_bind_int64(st, 16, e.count);
            sqlite3_bind_int64(st, 17, e.order);
            sqlite3_bind_int(st, 18, e.flagged);
            sqlite3_bind_int(st, 19, e.type);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.SetIterationTime(seconds(start));
        sqlite3_finalize(st);
        sqlite3_close(db);
        QFile::remove(path);
    }
    state.counters["entries"] = kEntries;
}

void BM_InsertAndSave_Ours(benchmark::State& state)
{
    runSaves(state, QStringLiteral("insert"), true);
}

void BM_OpenAndFetchAll_Ours(benchmark::State& state)
{
    const QString path = savedStore();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto ctx = openContext(path);
        const auto all = ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
        state.SetIterationTime(seconds(start));
        if (!all || all->size() != kEntries)
            state.SkipWithError("fetch failed");
        ctx.reset();
        QCoreApplication::processEvents();
    }
}

void BM_OpenAndFetchAll_RawSqlite(benchmark::State& state)
{
    const QString path = savedStore();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sqlite3* db = nullptr;
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM JournalEntry ORDER BY _pk", -1, &st, nullptr);
        qint64 n = 0, bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++n;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (sqlite3_column_type(st, c) == SQLITE_TEXT) {
                    sqlite3_column_text(st, c);
                    bytes += sqlite3_column_bytes(st, c);
                } else {
                    bytes += sqlite3_column_int64(st, c) & 1;
                }
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        state.SetIterationTime(seconds(start));
        benchmark::DoNotOptimize(bytes);
        if (n != kEntries)
            state.SkipWithError("select failed");
    }
}

// A loaded journal with 50 unsaved changes, as the recorder sees it between saves.
struct MergeSetup
{
    std::unique_ptr<ObjectContext> ctx;
    QDateTime since;
    QString url;
    MergeSetup()
    {
        ctx = openContext(savedStore());
        const auto all = ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
        for (int i = 0; i < 25; ++i) {
            fill(ctx->insertNewObject(QStringLiteral("JournalEntry")), rows()[size_t(i)]);
            all->at(i * 1000)->setValueForKey(QStringLiteral("end_date"), rows().back().end);
        }
        url = rows()[kEntries - 1].url;
        since = rows().back().end.addSecs(-7200 * 20);
    }
};

void BM_MergeFetch_Ours(benchmark::State& state)
{
    MergeSetup s;
    qint64 found = 0;
    for (auto _ : state) {
        const auto r =
            s.ctx->fetch(QStringLiteral("JournalEntry"),
                         QStringLiteral("end_date >= %@ && url_path == %@ && type != 20"), {s.since, s.url});
        found = r ? r->size() : -1;
        benchmark::DoNotOptimize(found);
    }
    state.counters["matches"] = double(found);
}

void BM_MergeFetch_RawSqlite(benchmark::State& state)
{
    const QString path = savedStore();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT _pk FROM JournalEntry WHERE end_date >= ? AND url_path = ? AND type != 20",
                       -1, &st, nullptr);
    const QByteArray url = rows()[kEntries - 1].url.toUtf8();
    const double since = double(rows().back().end.addSecs(-7200 * 20).toMSecsSinceEpoch()) / 1000;
    qint64 found = 0;
    for (auto _ : state) {
        sqlite3_bind_double(st, 1, since);
        sqlite3_bind_text(st, 2, url.constData(), int(url.size()), SQLITE_STATIC);
        found = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++found;
        sqlite3_reset(st);
    }
    state.counters["matches"] = double(found);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Measured in a fresh process of this program, so nothing else this run made is counted.
int measureLoadedMemory(const QString& path)
{
    const double before = residentMB();
    auto ctx = openContext(path);
    const auto all = ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
    const double after = residentMB();
    std::printf("%d %.1f %.1f\n", all ? int(all->size()) : -1, before, after);
    return 0;
}

void BM_LoadedMemory(benchmark::State& state)
{
    const QString path = savedStore();
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--loaded-memory"), path});
        child.waitForFinished(120000);
        const QStringList out = QString::fromUtf8(child.readAllStandardOutput()).split(u' ');
        if (out.size() != 3 || out.at(0).toInt() != kEntries) {
            state.SkipWithError("the measuring process failed");
            break;
        }
        state.counters["rss_MB"] = out.at(2).toDouble();
        state.counters["loaded_MB"] = out.at(2).toDouble() - out.at(1).toDouble();
    }
}

} // namespace

BENCHMARK(BM_SaveNewEntries_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SaveNewEntries_RawSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertAndSave_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenAndFetchAll_Ours)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_OpenAndFetchAll_RawSqlite)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MergeFetch_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeFetch_RawSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoadedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--loaded-memory") == 0)
        return measureLoadedMemory(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
