#include "platform/fulltext/FullTextIndex.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList keys(const FullTextSearchResult& r)
{
    QStringList out;
    for (const FullTextHit& h : r.hits)
        out.append(h.key);
    return out;
}

QStringList sortedKeys(const FullTextSearchResult& r)
{
    QStringList out = keys(r);
    out.sort();
    return out;
}

struct QueryCase
{
    const char* query;
    QStringList hits;
};

class FullTextIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath(QStringLiteral("index.data"));
    }

    void openFresh() { ASSERT_TRUE(index.open(path)) << qPrintable(index.lastError()); }

    void add(const char* key, const char* text)
    {
        ASSERT_TRUE(index.setDocument(s(key), s(text))) << qPrintable(index.lastError());
    }

    // Each query finds exactly these keys, without failing or running out of time.
    void expectHits(std::initializer_list<QueryCase> cases)
    {
        for (const QueryCase& c : cases) {
            const FullTextSearchResult r = index.search(s(c.query));
            EXPECT_FALSE(r.failed) << c.query << ": " << qPrintable(index.lastError());
            EXPECT_FALSE(r.timedOut) << c.query;
            EXPECT_EQ(sortedKeys(r), c.hits) << c.query;
        }
    }

    QByteArray fileBytes() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString path;
    FullTextIndex index;
};

} // namespace

TEST_F(FullTextIndexTest, NewFileIsUserOnlyAndSurvivesReopen)
{
    openFresh();
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    EXPECT_FALSE(index.hasPendingChanges());
    add("file:///tmp/a.txt", "alpha beta");
    add("mysearchengine://internal/path?u=file%3a%2f%2f%2ftmp%2fb.txt", "beta gamma");
    EXPECT_TRUE(index.hasPendingChanges());
    EXPECT_EQ(index.documentCount(), 2);
    ASSERT_TRUE(index.flush());
    EXPECT_FALSE(index.hasPendingChanges());
    ASSERT_TRUE(index.close());
    EXPECT_FALSE(index.isOpen());

    ASSERT_TRUE(index.open(path)) << qPrintable(index.lastError());
    EXPECT_EQ(index.documentCount(), 2);
    EXPECT_EQ(sortedKeys(index.search(s("beta"))),
              QStringList({s("file:///tmp/a.txt"),
                           s("mysearchengine://internal/path?u=file%3a%2f%2f%2ftmp%2fb.txt")}));
    ASSERT_TRUE(::stat(QFile::encodeName(path).constData(), &st) == 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FullTextIndexTest, PendingChangesAreOneTransactionUntilFlush)
{
    openFresh();
    add("k1", "first");
    ASSERT_TRUE(index.flush());
    add("k2", "second");

    // Another connection sees only what was flushed.
    auto countOutside = [&] {
        sqlite3* db = nullptr;
        qint64 n = -1;
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM documents", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_ROW)
                n = sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        sqlite3_close(db);
        return n;
    };
    EXPECT_EQ(countOutside(), 1);
    EXPECT_EQ(keys(index.search(s("second"))), QStringList{s("k2")}); // searches see pending changes
    ASSERT_TRUE(index.flush());
    EXPECT_EQ(countOutside(), 2);

    add("k3", "third");
    {
        FullTextIndex other; // closing by destruction flushes too
        ASSERT_TRUE(other.open(dir.filePath(QStringLiteral("other.data"))));
        ASSERT_TRUE(other.setDocument(s("x"), s("text")));
    }
    FullTextIndex other;
    ASSERT_TRUE(other.open(dir.filePath(QStringLiteral("other.data"))));
    EXPECT_EQ(other.documentCount(), 1);
    ASSERT_TRUE(index.close());
    EXPECT_EQ(countOutside(), 3);
}

TEST_F(FullTextIndexTest, ReplaceAndRemoveByKey)
{
    openFresh();
    add("k", "alpha");
    add("K", "alpha");
    add("k ", "alpha");
    add("k", "beta");
    EXPECT_EQ(index.documentCount(), 3);
    EXPECT_EQ(sortedKeys(index.search(s("alpha"))), QStringList({s("K"), s("k ")}));
    EXPECT_EQ(keys(index.search(s("beta"))), QStringList{s("k")});

    ASSERT_TRUE(index.removeDocument(s("k")));
    EXPECT_FALSE(index.containsDocument(s("k")));
    EXPECT_TRUE(index.containsDocument(s("K")));
    EXPECT_TRUE(index.search(s("beta")).hits.isEmpty());
    EXPECT_EQ(index.documentCount(), 2);

    add("k", "gamma");
    EXPECT_EQ(keys(index.search(s("gamma"))), QStringList{s("k")});
    add("k", "");
    EXPECT_TRUE(index.search(s("gamma")).hits.isEmpty());
    EXPECT_TRUE(index.containsDocument(s("k")));
    ASSERT_TRUE(index.flush());

    // Removing what was never added changes nothing, not even a transaction.
    ASSERT_TRUE(index.removeDocument(s("never added")));
    EXPECT_FALSE(index.hasPendingChanges());
    EXPECT_EQ(index.documentCount(), 3);
}

TEST_F(FullTextIndexTest, CaseAndDiacriticsFold)
{
    openFresh();
    add("fr", "Crème brûlée à l'ÉCOLE");
    add("plain", "creme brulee");
    add("nfd", "e\xcc\x81te\xcc\x81"); // "été" with combining accents
    add("de", "Ångström Straße");
    expectHits({
        {"creme", {s("fr"), s("plain")}},
        {"CRÈME BRÛLÉE", {s("fr"), s("plain")}},
        {"école", {s("fr")}},
        {"ecole", {s("fr")}},
        {"été", {s("nfd")}},
        {"ete", {s("nfd")}},
        {"angstrom", {s("de")}},
        {"STRASSE", {}}, // folding is per character, not a spelling rule
        {"straße", {s("de")}},
    });
}

TEST_F(FullTextIndexTest, SearchSyntax)
{
    openFresh();
    add("1", "the quick brown fox");
    add("2", "the lazy brown dog");
    add("3", "quickly jumping foxes");
    add("4", "e-mail title:x NEAR(a b) \"quoted\" (grouped)");
    expectHits({
        {"brown", {s("1"), s("2")}},
        {"brown fox", {s("1")}},
        {"\"brown fox\"", {s("1")}},
        {"\"fox brown\"", {}},
        {"fox | dog", {s("1"), s("2")}},
        {"fox OR dog OR nothing", {s("1"), s("2")}},
        {"brown !dog", {s("1")}},
        {"brown NOT fox NOT dog", {}},
        {"quick*", {s("1"), s("3")}},
        {"\"quickly jump\"*", {s("3")}},
        {"fox*", {s("1"), s("3")}},
        {"fo", {}},
        {"!brown", {}},
        {"*", {}},
        // FTS5 syntax is found as text
        {"title:x", {s("4")}},
        {"NEAR(a b)", {s("4")}},
        {"near", {s("4")}},
        {"email", {}},
        {"e-mail", {s("4")}},
        {"\"quoted", {s("4")}},
        {"(grouped)", {s("4")}},
        {"-", {}},
        {"x\" OR \"brown", {}},
        {"'; DROP TABLE documents; --", {}},
    });
    EXPECT_EQ(index.documentCount(), 4);
}

TEST_F(FullTextIndexTest, HitsComeInRankOrderWithPositiveScores)
{
    openFresh();
    add("once", "apple and many other words that dilute the single mention of the fruit");
    add("thrice", "apple apple apple");
    add("twice", "apple pie, apple tart and more");
    const FullTextSearchResult r = index.search(s("apple"));
    ASSERT_EQ(keys(r), QStringList({s("thrice"), s("twice"), s("once")}));
    EXPECT_GT(r.hits.at(2).score, 0.0);
    EXPECT_GT(r.hits.at(0).score, r.hits.at(1).score);
    EXPECT_GT(r.hits.at(1).score, r.hits.at(2).score);
}

TEST_F(FullTextIndexTest, HitLimit)
{
    openFresh();
    for (int i = 0; i < 1001; ++i)
        ASSERT_TRUE(index.setDocument(QString::number(i), QStringLiteral("common word %1").arg(i)));
    EXPECT_EQ(index.search(s("common")).hits.size(), FullTextIndex::kMaxHits);
    EXPECT_EQ(index.search(s("common"), 7).hits.size(), 7);
    EXPECT_TRUE(index.search(s("common"), 0).hits.isEmpty());
}

TEST_F(FullTextIndexTest, TimedOutSearchAnswersWithoutErrorAndKeepsPendingChanges)
{
    openFresh();
    for (int i = 0; i < 3000; ++i)
        ASSERT_TRUE(
            index.setDocument(QString::number(i), QStringLiteral("common word %1 more words").arg(i)));

    const FullTextSearchResult r = index.search(s("common word"), FullTextIndex::kMaxHits, 0.0);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.failed) << qPrintable(index.lastError());
    EXPECT_LT(r.hits.size(), 1000);
    for (const FullTextHit& h : r.hits)
        EXPECT_TRUE(index.containsDocument(h.key));

    // The interrupted statement did not take the open transaction with it.
    EXPECT_TRUE(index.hasPendingChanges());
    EXPECT_EQ(index.search(s("common word")).hits.size(), 1000);
    ASSERT_TRUE(index.close());
    ASSERT_TRUE(index.open(path));
    EXPECT_EQ(index.documentCount(), 3000);
}

TEST_F(FullTextIndexTest, UnusableFilesAreLeftAloneAndEveryOperationFails)
{
    const QByteArray garbage = QByteArray("this is not a database, just text\n").repeated(200);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(garbage);
    }
    EXPECT_FALSE(index.open(path));
    EXPECT_FALSE(index.lastError().isEmpty());
    EXPECT_FALSE(index.isOpen());
    EXPECT_FALSE(index.setDocument(s("k"), s("text")));
    EXPECT_FALSE(index.removeDocument(s("k")));
    EXPECT_FALSE(index.containsDocument(s("k")));
    EXPECT_EQ(index.documentCount(), -1);
    EXPECT_FALSE(index.flush());
    const FullTextSearchResult r = index.search(s("text"));
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.hits.isEmpty());
    EXPECT_TRUE(index.close());
    EXPECT_EQ(fileBytes(), garbage);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-journal")));

    // Someone else's database is not taken over.
    const QString foreign = dir.filePath(QStringLiteral("foreign.db"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notes(x)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    QFile foreignFile(foreign);
    ASSERT_TRUE(foreignFile.open(QIODevice::ReadOnly));
    const QByteArray before = foreignFile.readAll();
    foreignFile.close();
    EXPECT_FALSE(index.open(foreign));
    ASSERT_TRUE(foreignFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(foreignFile.readAll(), before);

    // Neither a folder nor a device nor a missing folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    for (const QString& p : {dir.filePath(QStringLiteral("folder")), QStringLiteral("/dev/full"),
                             dir.filePath(QStringLiteral("missing/index.data"))}) {
        EXPECT_FALSE(index.open(p)) << qPrintable(p);
        EXPECT_FALSE(index.lastError().isEmpty());
    }
}

TEST_F(FullTextIndexTest, FullDiskIsReportedAndTheFlushedStateSurvives)
{
    openFresh();
    add("kept", "flushed before the disk filled");
    ASSERT_TRUE(index.flush());

    // Writes beyond the limit fail with EFBIG, as on a full disk (this works as root too).
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit limit = old;
    limit.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);

    bool failed = false;
    for (int i = 0; i < 20000 && !failed; ++i) {
        QString body;
        for (int w = 0; w < 50; ++w)
            body += QStringLiteral("w%1x%2 ").arg(i).arg(w);
        failed = !index.setDocument(QString::number(i), body) || (i % 500 == 499 && !index.flush());
    }
    if (!failed)
        failed = !index.flush();
    ASSERT_TRUE(setrlimit(RLIMIT_FSIZE, &old) == 0);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(index.lastError().isEmpty());
    (void)index.close();

    ASSERT_TRUE(index.open(path)) << qPrintable(index.lastError());
    EXPECT_TRUE(index.containsDocument(s("kept")));
    EXPECT_EQ(keys(index.search(s("flushed disk"))), QStringList{s("kept")});
}

TEST_F(FullTextIndexTest, ClosedIndexDoesNothing)
{
    openFresh();
    add("k", "text");
    ASSERT_TRUE(index.close());
    EXPECT_FALSE(index.setDocument(s("k2"), s("text")));
    EXPECT_FALSE(index.removeDocument(s("k")));
    EXPECT_FALSE(index.flush());
    EXPECT_TRUE(index.search(s("text")).failed);
    ASSERT_TRUE(index.open(path));
    EXPECT_EQ(keys(index.search(s("text"))), QStringList{s("k")});
}
