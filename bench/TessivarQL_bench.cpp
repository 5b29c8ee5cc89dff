// The journal preview generator on stores of 1 000 and 100 000 entries:
//   EntryTable   the table through the preview host     vs the bare SQL statement stepped over every
//                row in the same run (counter "vs_raw": the ratio, about the same at both sizes)
//   Thumbnail    tessivar-preview --thumbnail on N entries vs on 100 entries in the same run (counter
//                "vs_small": stays near 1, since a thumbnail stops after 64 rows)
#include "platform/preview/PreviewGenerators.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A journal store of n entries, made once per size.
QString store(int n)
{
    static std::map<int, QString> made;
    auto it = made.find(n);
    if (it != made.end())
        return it->second;
    const QString path = folder().filePath(QStringLiteral("J%1.tessivar").arg(n));
    QFile::copy(QStringLiteral(TESSIVAR_SOURCE_DIR "/tests/fixtures/preview/Journal.tessivar"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    const QByteArray sql = "DELETE FROM JournalEntry;"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" +
                           QByteArray::number(n) +
                           ") INSERT INTO JournalEntry (_pk, app_name, win_name, end_date, url_path) "
                           "SELECT i, 'Firefox', 'Release notes & <more> ' || i, 1700000000 + (i * 7919) % " +
                           QByteArray::number(n) + ", 'file:///home/ada/notes-' || i || '.txt' FROM n;";
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "cannot make the store: %s\n", sqlite3_errmsg(db));
    sqlite3_close(db);
    made[n] = path;
    return path;
}

double rawTable(const QString& path)
{
    const auto start = Clock::now();
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT \"app_name\", \"win_name\" FROM \"JournalEntry\" ORDER BY \"end_date\" DESC",
                       -1, &stmt, nullptr);
    size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        bytes += size_t(sqlite3_column_bytes(stmt, 0)) + size_t(sqlite3_column_bytes(stmt, 1));
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
    return since(start);
}

void EntryTable(benchmark::State& state)
{
    const QString path = store(int(state.range(0)));
    auto& host = platform::preview::PreviewGenerators::shared();
    double ours = 0, raw = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const auto data = host.previewWithType(path, QStringLiteral("com.pelvaro.tessivar.journal"));
        const double t = since(start);
        if (data.isNull())
            state.SkipWithError("no preview");
        state.SetIterationTime(t);
        ours += t;
        raw += rawTable(path);
    }
    state.counters["vs_raw"] = ours / raw;
}

double thumbnail(const QString& path)
{
    const QString out = folder().filePath(QStringLiteral("thumb.png"));
    QFile::remove(out);
    const auto start = Clock::now();
    QProcess p;
    p.start(QStringLiteral(TESSIVAR_STAGE_DIR "/bin/tessivar-preview"),
            {QStringLiteral("--thumbnail"), QStringLiteral("-s"), QStringLiteral("256"), path, out});
    p.waitForFinished(120000);
    const double t = since(start);
    return p.exitCode() == 0 && QFile::exists(out) ? t : -1;
}

void Thumbnail(benchmark::State& state)
{
    const QString path = store(int(state.range(0)));
    const QString small = store(100);
    double ours = 0, base = 0;
    for (auto _ : state) {
        const double t = thumbnail(path), s = thumbnail(small);
        if (t < 0 || s < 0)
            state.SkipWithError("no thumbnail");
        state.SetIterationTime(t);
        ours += t;
        base += s;
    }
    state.counters["vs_small"] = ours / base;
}

} // namespace

BENCHMARK(EntryTable)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(Thumbnail)->Arg(100000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("TESSIVAR_BUNDLE_ROOT"))
        qputenv("TESSIVAR_BUNDLE_ROOT", TESSIVAR_STAGE_DIR);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
