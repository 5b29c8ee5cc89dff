// The search engine against raw FTS5 on the same data, in one run: indexing 20 000 texts of about 2 KB
// through addStringToIndexWithURL plus flush (bookkeeping included), and two-word queries (hits decoded
// to URLs and handed to a delegate).

#include "Stroven/SearchEngine/MYSearchEngine.h"

#include "platform/fulltext/FullTextQuery.h"

#include <QObject>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <vector>

using stroven::MYFoundItem;
using stroven::MYSearchEngine;

namespace {

constexpr int kDocuments = 20000;
constexpr int kDocumentBytes = 2048;

// Texts of pseudo words: word k of a 5 000-word vocabulary is drawn with weight about 1/(k+1), so a few
// words are in most texts and most words in few.
struct Texts
{
    static const Texts& shared()
    {
        static const Texts texts;
        return texts;
    }

    Texts()
    {
        const char* consonants = "bcdfghklmnprstvz";
        const char* vowels = "aeiou";
        for (int k = 0; k < 5000; ++k) {
            QString w;
            for (int n = k + 7, len = 2 + k % 3; len > 0; --len, n /= 7)
                w += QLatin1Char(consonants[n % 16]) + QLatin1Char(vowels[(n / 16 + len) % 5]);
            vocabulary.append(w + QString::number(k % 10));
        }
        // Cumulative weights for drawing by rank.
        double sum = 0;
        for (int k = 0; k < vocabulary.size(); ++k)
            cumulative.push_back(sum += 1.0 / (k + 1));
        for (int i = 0; i < kDocuments; ++i)
            documents.append(make(i));
    }

    QString make(int n) const
    {
        std::uint64_t state = std::uint64_t(n) * 0x9E3779B97F4A7C15ULL + 0xD1B54A32D192ED03ULL;
        QString text;
        text.reserve(kDocumentBytes + 16);
        while (text.size() < kDocumentBytes) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            const double u = double(state >> 11) / double(1ULL << 53) * cumulative.back();
            const auto k = std::lower_bound(cumulative.begin(), cumulative.end(), u) - cumulative.begin();
            text += vocabulary.at(qsizetype(k));
            text += QLatin1Char(' ');
        }
        return text;
    }

    static QUrl url(int n)
    {
        return QUrl::fromLocalFile(QStringLiteral("/home/user/Documents/notes/item %1.txt").arg(n));
    }

    QStringList vocabulary;
    std::vector<double> cumulative;
    QStringList documents;
};

bool fillRaw(sqlite3* db)
{
    const Texts& texts = Texts::shared();
    sqlite3_exec(db,
                 "CREATE VIRTUAL TABLE ft USING fts5(text, tokenize = 'unicode61 remove_diacritics 2');"
                 "BEGIN",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ft(text) VALUES (?1)", -1, &insert, nullptr);
    for (const QString& document : texts.documents) {
        const QByteArray text = document.toUtf8();
        sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void fillEngine(MYSearchEngine& engine)
{
    const Texts& texts = Texts::shared();
    for (int i = 0; i < kDocuments; ++i)
        engine.addStringToIndexWithURL(texts.documents.at(i), Texts::url(i));
    engine.flush();
}

void BM_RawInsert(benchmark::State& state)
{
    Texts::shared();
    for (auto _ : state) {
        QTemporaryDir dir;
        sqlite3* db = nullptr;
        sqlite3_open(dir.filePath(QStringLiteral("raw.db")).toLocal8Bit().constData(), &db);
        if (!fillRaw(db))
            state.SkipWithError("raw insert failed");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMillisecond);

void BM_EngineIndex(benchmark::State& state)
{
    Texts::shared();
    for (auto _ : state) {
        QTemporaryDir dir;
        MYSearchEngine engine(dir.filePath(QStringLiteral(".fulltext")));
        if (!engine.isOpen())
            return state.SkipWithError("open failed");
        fillEngine(engine);
        engine.close();
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_EngineIndex)->Unit(benchmark::kMillisecond);

class CountingDelegate : public QObject, public stroven::MYFileSearchDelegate
{
public:
    void fileSearchReturnedResult(QObject*, const QList<MYFoundItem>& result) override
    {
        hits = result.size();
    }
    qsizetype hits = 0;
};

// Both indexes made once.
struct SearchData
{
    static SearchData& shared()
    {
        static SearchData data;
        return data;
    }
    SearchData() : engine(dir.filePath(QStringLiteral(".fulltext")))
    {
        fillEngine(engine);
        sqlite3_open(dir.filePath(QStringLiteral("raw.db")).toLocal8Bit().constData(), &raw);
        fillRaw(raw);
    }
    ~SearchData() { sqlite3_close(raw); }

    QTemporaryDir dir;
    MYSearchEngine engine;
    sqlite3* raw = nullptr;
};

// Two words that many texts hold (the hit limit applies), and two that few hold.
QString query(int which)
{
    const QStringList& v = Texts::shared().vocabulary;
    return which == 0 ? QString(v.at(4) + u' ' + v.at(9)) : QString(v.at(300) + u' ' + v.at(700));
}

const char* const kQueryNames[] = {"two common words", "two rarer words"};

// Steps the MATCH on the bare table to its end, reading rowid and score only.
int rawMatch(sqlite3_stmt* stmt, const QByteArray& match)
{
    sqlite3_bind_text(stmt, 1, match.constData(), int(match.size()), SQLITE_STATIC);
    int hits = 0;
    for (; sqlite3_step(stmt) == SQLITE_ROW; ++hits) {
        benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
        benchmark::DoNotOptimize(sqlite3_column_double(stmt, 1));
    }
    sqlite3_reset(stmt);
    return hits;
}

// engine:1 is the engine's search, hits decoded and handed to a delegate; engine:0 the same query's
// MATCH on the bare table.
void BM_Search(benchmark::State& state)
{
    SearchData& data = SearchData::shared();
    const QString q = query(int(state.range(0)));
    state.SetLabel(kQueryNames[state.range(0)]);
    double hits = 0;
    if (state.range(1) == 1) {
        CountingDelegate delegate;
        for (auto _ : state)
            data.engine.fulltextSearchWithQueryDelegate(q, &delegate);
        hits = double(delegate.hits);
    } else {
        const QByteArray match = platform::fullTextMatchExpression(q).toUtf8();
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(data.raw, "SELECT rowid, -rank FROM ft WHERE ft MATCH ?1 ORDER BY rank LIMIT 1000",
                           -1, &stmt, nullptr);
        for (auto _ : state)
            hits = rawMatch(stmt, match);
        sqlite3_finalize(stmt);
    }
    state.counters["hits"] = hits;
}
BENCHMARK(BM_Search)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"query", "engine"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
