// The metadata index against the least a program could do with the same record files: reading and
// parsing each with the property-list reader into a bare FTS5 table, and a two-word query against a
// raw FTS5 MATCH on that table.

#include "platform/metadata/MetadataIndex.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/Predicate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Record files made once per run, as journals write them.
struct Records
{
    QTemporaryDir tmp;
    QString folder = tmp.filePath(S("CoreData/s/JournalEntry/_records"));
    int count = 0;

    static Records& shared(int count)
    {
        static Records records;
        if (records.count != count)
            records.make(count);
        return records;
    }
    void make(int n)
    {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const char* words[] = {"ledger", "minutes", "report", "budget", "draft", "invoice", "notes", "plan"};
        for (int i = 0; i < n; ++i) {
            QFile f(folder + S("/%1.tessievent").arg(i));
            (void)f.open(QIODevice::WriteOnly);
            const QString title = S("%1 %2 %3").arg(S(words[i % 8]), S(words[(i / 8) % 8])).arg(i);
            f.write(platform::plist::toData(QVariantMap{{S("win_name"), title},
                                                        {S("url_path"), S("file:///home/u/doc%1.txt").arg(i)},
                                                        {S("app_name"), S("Editor")},
                                                        {S("_store_path"), S("/home/u/J/J.tessivar")}}));
        }
        count = n;
        // Read once, so whichever reader comes first finds them in the page cache too.
        QDirIterator it(folder, {S("*.tessievent")}, QDir::Files);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly))
                benchmark::DoNotOptimize(f.readAll().size());
        }
    }
};

platform::MetadataScopes scopesIn(const QTemporaryDir& dir, const Records& r)
{
    platform::MetadataScopes s;
    s.indexFile = dir.filePath(S("index.sqlite"));
    s.recordRoots = {QFileInfo(r.folder).absolutePath() + S("/../..")};
    return s;
}

void BM_IndexRecords(benchmark::State& state)
{
    Records& r = Records::shared(int(state.range(0)));
    for (auto _ : state) {
        QTemporaryDir dir;
        platform::MetadataIndex index;
        index.setScopes(scopesIn(dir, r));
        benchmark::DoNotOptimize(index.count());
    }
}

sqlite3* rawIndex(const QString& file, const Records& r)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    sqlite3_exec(db, "CREATE VIRTUAL TABLE t USING fts5(path UNINDEXED, body, tokenize='unicode61 remove_diacritics 2')",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t(path, body) VALUES(?, ?)", -1, &st, nullptr);
    QDirIterator it(r.folder, {S("*.tessievent")}, QDir::Files);
    while (it.hasNext()) {
        const QString p = it.next();
        const QVariantMap m = platform::plist::read(p).toMap();
        QStringList texts;
        for (auto v = m.begin(); v != m.end(); ++v)
            if (!v.key().startsWith(u'_'))
                texts << v.value().toString();
        const QByteArray path = p.toUtf8();
        const QByteArray body = texts.join(u'\n').toUtf8();
        sqlite3_bind_text(st, 1, path.constData(), int(path.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, body.constData(), int(body.size()), SQLITE_TRANSIENT);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return db;
}

void BM_RawFts5Records(benchmark::State& state)
{
    Records& r = Records::shared(int(state.range(0)));
    for (auto _ : state) {
        QTemporaryDir dir;
        sqlite3* db = rawIndex(dir.filePath(S("raw.sqlite")), r);
        sqlite3_close(db);
    }
}

void BM_QueryTwoWords(benchmark::State& state)
{
    Records& r = Records::shared(int(state.range(0)));
    QTemporaryDir dir;
    platform::MetadataIndex index;
    index.setScopes(scopesIn(dir, r));
    const platform::Predicate p = platform::Predicate::fromFormat(
        S("kMDItemTextContent ==[c] \"budget\" && kMDItemTextContent ==[c] \"plan\""));
    for (auto _ : state)
        benchmark::DoNotOptimize(index.query(p).size());
}

void BM_RawFts5TwoWords(benchmark::State& state)
{
    Records& r = Records::shared(int(state.range(0)));
    QTemporaryDir dir;
    sqlite3* db = rawIndex(dir.filePath(S("raw.sqlite")), r);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT path FROM t WHERE t MATCH '\"budget\" AND \"plan\"' ORDER BY path", -1, &st, nullptr);
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            ++n;
        sqlite3_reset(st);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BM_IndexRecords)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_RawFts5Records)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QueryTwoWords)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawFts5TwoWords)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
