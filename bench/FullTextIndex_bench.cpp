// The full-text index against raw FTS5 on the same data: indexing (one transaction, then flush),
// replacing, and searching with the search field's syntax.

#include "platform/fulltext/FullTextIndex.h"
#include "platform/fulltext/FullTextQuery.h"

#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cmath>
#include <cstdint>

using platform::FullTextIndex;

namespace {

// Made-up words, drawn roughly as in natural text: a few very common, a long tail of rare ones.
class Corpus
{
public:
    static const Corpus& shared()
    {
        static const Corpus corpus;
        return corpus;
    }

    Corpus()
    {
        const char* syllables[] = {"ka",  "lo",  "mi",  "ne", "ru",  "sa", "ti", "vo",  "ze", "pa",
                                   "qui", "ber", "dan", "fe", "gor", "hu", "jo", "wex", "yl", "os"};
        for (const char* a : syllables)
            for (const char* b : syllables)
                for (const char* c :
                     {"", "n", "ta", "rel", "mo", "ck", "is", "ur", "e", "ax", "op", "im", "y"})
                    vocabulary.append(QString::fromLatin1(a) + QString::fromLatin1(b) +
                                      QString::fromLatin1(c));
    }

    const QString& word(std::uint64_t& seed) const
    {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double u = double(seed >> 11) / double(1ULL << 53);
        const auto rank = qsizetype(std::exp(u * std::log(double(vocabulary.size())))) - 1;
        return vocabulary.at(qBound<qsizetype>(0, rank, vocabulary.size() - 1));
    }

    QString document(int n, int words) const
    {
        std::uint64_t seed = std::uint64_t(n) * 2654435761ULL + 1;
        QString text;
        text.reserve(words * 7);
        for (int i = 0; i < words; ++i) {
            text += word(seed);
            text += (i % 12 == 11) ? QLatin1String(". ") : QLatin1String(" ");
        }
        return text;
    }

    static QString key(int n) { return QStringLiteral("file:///home/user/journal/item%1.txt").arg(n); }

    QStringList vocabulary;
};

constexpr const char* kRawSchema =
    "CREATE VIRTUAL TABLE ft USING fts5(text, tokenize = 'unicode61 remove_diacritics 2');";

// The same texts into a bare FTS5 table, one transaction; rowids from 1.
bool fillRaw(sqlite3* db, int documents, int words)
{
    const Corpus& corpus = Corpus::shared();
    sqlite3_exec(db, kRawSchema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ft(text) VALUES (?1)", -1, &insert, nullptr);
    for (int i = 0; i < documents; ++i) {
        const QByteArray text = corpus.document(i, words).toUtf8();
        sqlite3_bind_text(insert, 1, text.constData(), int(text.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    return sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

void fillIndex(FullTextIndex& index, int documents, int words)
{
    const Corpus& corpus = Corpus::shared();
    for (int i = 0; i < documents; ++i)
        if (!index.setDocument(Corpus::key(i), corpus.document(i, words)))
            return;
    (void)index.flush();
}

// Documents and words per document.
void indexArgs(benchmark::internal::Benchmark* b)
{
    b->Args({10000, 30})->Args({20000, 300})->Unit(benchmark::kMillisecond);
}

void BM_Index(benchmark::State& state)
{
    const int documents = int(state.range(0)), words = int(state.range(1));
    for (auto _ : state) {
        QTemporaryDir dir;
        FullTextIndex index;
        if (!index.open(dir.filePath(QStringLiteral("index.data")))) {
            state.SkipWithError("open failed");
            return;
        }
        fillIndex(index, documents, words);
        if (index.documentCount() != documents)
            state.SkipWithError("indexing failed");
    }
    state.SetItemsProcessed(state.iterations() * documents);
}
BENCHMARK(BM_Index)->Apply(indexArgs);

// The baseline: the same texts into a bare FTS5 table, one transaction.
void BM_RawInsert(benchmark::State& state)
{
    const int documents = int(state.range(0)), words = int(state.range(1));
    for (auto _ : state) {
        QTemporaryDir dir;
        sqlite3* db = nullptr;
        sqlite3_open(dir.filePath(QStringLiteral("raw.db")).toLocal8Bit().constData(), &db);
        if (!fillRaw(db, documents, words))
            state.SkipWithError("raw insert failed");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * documents);
}
BENCHMARK(BM_RawInsert)->Apply(indexArgs);

void BM_ReplaceAll(benchmark::State& state)
{
    const int documents = int(state.range(0)), words = int(state.range(1));
    const Corpus& corpus = Corpus::shared();
    QTemporaryDir dir;
    FullTextIndex index;
    if (!index.open(dir.filePath(QStringLiteral("index.data"))))
        return state.SkipWithError("open failed");
    fillIndex(index, documents, words);
    int round = 1;
    for (auto _ : state) {
        for (int i = 0; i < documents; ++i)
            (void)index.setDocument(Corpus::key(i), corpus.document(i + round * documents, words));
        if (!index.flush())
            state.SkipWithError("flush failed");
        ++round;
    }
    state.SetItemsProcessed(state.iterations() * documents);
}
BENCHMARK(BM_ReplaceAll)->Args({10000, 30})->Unit(benchmark::kMillisecond);

// What the journal does: one document, then a flush (a commit with its syncs) each time.
void BM_AddAndFlushEach(benchmark::State& state)
{
    const Corpus& corpus = Corpus::shared();
    QTemporaryDir dir;
    FullTextIndex index;
    if (!index.open(dir.filePath(QStringLiteral("index.data"))))
        return state.SkipWithError("open failed");
    fillIndex(index, 10000, 30);
    int n = 10000;
    for (auto _ : state) {
        (void)index.setDocument(Corpus::key(n), corpus.document(n, 30));
        if (!index.flush())
            state.SkipWithError("flush failed");
        ++n;
    }
}
BENCHMARK(BM_AddAndFlushEach)->Unit(benchmark::kMicrosecond);

// One index of 10 000 small documents and the same texts in a bare FTS5 table, made once.
struct SearchData
{
    static SearchData& shared()
    {
        static SearchData data;
        return data;
    }

    SearchData()
    {
        (void)index.open(dir.filePath(QStringLiteral("index.data")));
        fillIndex(index, kDocuments, 30);
        sqlite3_open(dir.filePath(QStringLiteral("raw.db")).toLocal8Bit().constData(), &raw);
        (void)fillRaw(raw, kDocuments, 30);
    }
    ~SearchData() { sqlite3_close(raw); }

    static constexpr int kDocuments = 10000;
    QTemporaryDir dir;
    FullTextIndex index;
    sqlite3* raw = nullptr;
};

const Corpus& words()
{
    return Corpus::shared();
}

QString searchQuery(int which)
{
    const QStringList& v = words().vocabulary;
    switch (which) {
    case 0:
        return QString(v.at(3) + u' ' + v.at(10)); // two common words
    case 1:
        return QString(v.at(40) + u' ' + v.at(90)); // two middling words
    case 2:
        return v.at(3000); // a rare word
    case 3:
        return QString(v.at(5).left(3) + u'*'); // a prefix
    case 4:
        return QString(v.at(40) + QStringLiteral(" | ") + v.at(41));
    case 5:
        return QString(v.at(3) + QStringLiteral(" !") + v.at(10));
    default:
        return QString(u'"' + v.at(0) + u' ' + v.at(1) + u'"'); // a phrase
    }
}

const char* const kQueryNames[] = {
    "two common words", "two middling words", "rare word", "prefix", "or", "not", "phrase"};

void BM_Search(benchmark::State& state)
{
    SearchData& data = SearchData::shared();
    const QString query = searchQuery(int(state.range(0)));
    state.SetLabel(kQueryNames[state.range(0)]);
    qsizetype hits = 0;
    for (auto _ : state) {
        const platform::FullTextSearchResult r = data.index.search(query);
        if (r.failed || r.timedOut)
            state.SkipWithError("search failed");
        hits = r.hits.size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = double(hits);
}
BENCHMARK(BM_Search)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The baseline: the translated MATCH on the bare table, rowid and score only.
void BM_RawMatch(benchmark::State& state)
{
    SearchData& data = SearchData::shared();
    const QByteArray match = platform::fullTextMatchExpression(searchQuery(int(state.range(0)))).toUtf8();
    state.SetLabel(kQueryNames[state.range(0)]);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(data.raw, "SELECT rowid, -rank FROM ft WHERE ft MATCH ?1 ORDER BY rank LIMIT 1000", -1,
                       &stmt, nullptr);
    int hits = 0;
    for (auto _ : state) {
        sqlite3_bind_text(stmt, 1, match.constData(), int(match.size()), SQLITE_STATIC);
        hits = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
            ++hits;
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    state.counters["hits"] = hits;
}
BENCHMARK(BM_RawMatch)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_TranslateQuery(benchmark::State& state)
{
    const QString query = QStringLiteral("\"big cat\" dog | fish* !bird NOT title:x (y) \"unbalanced");
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::fullTextMatchExpression(query));
}
BENCHMARK(BM_TranslateQuery);

} // namespace

BENCHMARK_MAIN();
