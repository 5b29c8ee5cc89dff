#include "Stroven/SearchEngine/MYSearchEngine.h"

#include "SearchFixtures.h"
#include "support/LogCapture.h"

#include "Stroven/foundation/DirectoryError.h"

#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/fulltext/FullTextIndex.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using stroven::MYFoundItem;
using stroven::MYSearchEngine;
using namespace search_test;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class Receiver : public QObject, public stroven::MYFileSearchDelegate
{
public:
    void fileSearchReturnedResult(QObject* search, const QList<MYFoundItem>& result) override
    {
        ++calls;
        lastSearch = search;
        items = result;
    }
    QStringList paths() const
    {
        QStringList out;
        for (const MYFoundItem& item : items)
            out.append(item.url().toString());
        out.sort();
        return out;
    }

    int calls = 0;
    QObject* lastSearch = nullptr;
    QList<MYFoundItem> items;
};

class MYSearchEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        indexPath = dir.filePath(s("journal/.fulltext"));
    }
    QString path(const char* name) const { return dir.filePath(s(name)); }
    QUrl file(const char* name, const QByteArray& text) const
    {
        return QUrl::fromLocalFile(writeFile(path(name), text));
    }
    MYSearchEngine& engine()
    {
        if (!m_engine)
            m_engine = std::make_unique<MYSearchEngine>(indexPath);
        return *m_engine;
    }
    void reopen()
    {
        m_engine.reset();
        engine();
    }
    // The sorted URLs of the hits; the delegate must be called exactly once.
    QStringList search(const QString& query)
    {
        Receiver receiver;
        engine().fulltextSearchWithQueryDelegate(query, &receiver);
        EXPECT_EQ(receiver.calls, 1) << qPrintable(query);
        return receiver.paths();
    }
    static QDateTime mtime(const QUrl& url) { return QFileInfo(url.toLocalFile()).lastModified(); }
    // Files and folders alike.
    static void setMtime(const QUrl& url, const QDateTime& date)
    {
        const qint64 ms = date.toMSecsSinceEpoch();
        const struct timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(url.toLocalFile()).constData(), times, 0), 0);
    }

    QTemporaryDir dir;
    QString indexPath;
    std::unique_ptr<MYSearchEngine> m_engine;
};

TEST(MYSearchEngineKeys, EncodeAndDecodeRoundTrip)
{
    EXPECT_EQ(MYSearchEngine::encodeURL(QUrl(s("file:///tmp/a.txt"))),
              s("mysearchengine://internal/path?u=file%3a%2f%2f%2ftmp%2fa.txt"));
    EXPECT_EQ(
        MYSearchEngine::decodeURL(QUrl(s("mysearchengine://internal/path?u=file%3a%2f%2f%2ftmp%2fa.txt"))),
        QUrl(s("file:///tmp/a.txt")));

    const QUrl urls[] = {
        QUrl(s("file:///tmp/a.txt")),
        QUrl::fromLocalFile(s("/home/u/My Files/a b:c%d?e#f&g=h+i.txt")),
        QUrl::fromLocalFile(s("/home/u/Ünïcødé/日本語 文書.rtfd")),
        QUrl(s("https://example.org/a/b?q=x y&r=%2F#frag:ment")),
        QUrl(s("http://[::1]:8080/p%25q")),
        QUrl(s("mailto:someone@example.org")),
        QUrl(s("mysearchengine://internal/path?u=nested")),
    };
    for (const QUrl& url : urls) {
        const QString key = MYSearchEngine::encodeURL(url);
        ASSERT_TRUE(key.startsWith(s("mysearchengine://internal/path?u="))) << qPrintable(key);
        // One query value: nothing in it ends the query or starts a fragment.
        for (const char* c : {"/", ":", "?", "#", " ", "&", "="})
            EXPECT_FALSE(key.mid(33).contains(s(c))) << c << " in " << qPrintable(key);
        EXPECT_EQ(MYSearchEngine::decodeURL(QUrl(key)), url) << qPrintable(key);
        EXPECT_EQ(MYSearchEngine::decodeURL(QUrl(key)).toString(QUrl::FullyEncoded),
                  url.toString(QUrl::FullyEncoded));
    }
    // Other URLs come back as they are.
    for (const char* other :
         {"file:///tmp/a.txt", "mysearchengine://internal/other?u=x", "http://x/?u=file%3a"})
        EXPECT_EQ(MYSearchEngine::decodeURL(QUrl(s(other))), QUrl(s(other))) << other;
}

TEST_F(MYSearchEngineTest, AnUnchangedFileIsIndexedOnceATouchedOneAgain)
{
    const QUrl url = file("a.txt", "original words");
    engine().addURLToIndex(url);
    engine().flush();
    EXPECT_EQ(search(s("original")), QStringList{url.toString()});

    // New words under the old date: the file counts as indexed.
    const QDateTime date = mtime(url);
    writeFile(url.toLocalFile(), "replacement words");
    setMtime(url, date);
    engine().addURLToIndex(url);
    engine().flush();
    EXPECT_EQ(search(s("replacement")), QStringList());
    EXPECT_EQ(search(s("original")), QStringList{url.toString()});

    setMtime(url, date.addSecs(10));
    engine().addURLToIndex(url);
    engine().flush();
    EXPECT_EQ(search(s("replacement")), QStringList{url.toString()});
    EXPECT_EQ(search(s("original")), QStringList());
}

TEST_F(MYSearchEngineTest, TheBookkeepingOutlivesTheEngine)
{
    const QUrl url = file("a.txt", "original words");
    engine().addURLToIndex(url);
    engine().flush();
    const QDateTime date = mtime(url);
    reopen();

    platform::ManagedObject* row = engine().indexInfoForURLCreate(MYSearchEngine::encodeURL(url), false);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->valueForKey(s("cdate")).toDateTime(), date);
    EXPECT_EQ(engine().persistentStoreCoordinator()->storeType(), s("SQLite"));

    writeFile(url.toLocalFile(), "replacement words");
    setMtime(url, date);
    engine().addURLToIndex(url);
    engine().flush();
    EXPECT_EQ(search(s("replacement")), QStringList());
    EXPECT_FALSE(engine().managedObjectContext()->hasChanges());
}

TEST_F(MYSearchEngineTest, AFolderWithoutTextIsRecordedAndNotTriedAgainUntilItChanges)
{
    const QUrl folder = QUrl::fromLocalFile(path("Empty.rtfd"));
    ASSERT_TRUE(QDir().mkpath(folder.toLocalFile()));
    engine().addURLToIndex(folder);
    engine().flush();
    platform::ManagedObject* row = engine().indexInfoForURLCreate(MYSearchEngine::encodeURL(folder), false);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->valueForKey(s("cdate")).toDateTime(), mtime(folder));
    EXPECT_EQ(search(s("Quarterly")), QStringList());

    // Its text appears under the old date: not read. Then the folder changes: read.
    const QDateTime date = mtime(folder);
    ASSERT_TRUE(QFile::copy(fixture("Note.rtfd/TXT.rtf"), path("Empty.rtfd/TXT.rtf")));
    setMtime(folder, date);
    engine().addURLToIndex(folder);
    engine().flush();
    EXPECT_EQ(search(s("Quarterly")), QStringList());
    setMtime(folder, date.addSecs(5));
    engine().addURLToIndex(folder);
    engine().flush();
    EXPECT_EQ(search(s("Quarterly")), QStringList{folder.toString()});
}

TEST_F(MYSearchEngineTest, AStringThenTheFileOfTheSameUrl)
{
    const QUrl url = file("page.txt", "words from the file");
    engine().addStringToIndexWithURL(s("text the plug-in answered"), url);
    engine().flush();
    EXPECT_EQ(search(s("plug-in")), QStringList{url.toString()});

    // The row holds the time of the text, not the file's date, so the file is read.
    engine().addURLToIndex(url);
    engine().flush();
    EXPECT_EQ(search(s("file")), QStringList{url.toString()});
    EXPECT_EQ(search(s("plug-in")), QStringList());

    // Texts under other schemes, replaced by the next text.
    const QUrl web(s("https://example.org/page?id=1"));
    engine().addStringToIndexWithURL(s("first version"), web);
    engine().addStringToIndexWithURL(s("second version"), web);
    engine().flush();
    EXPECT_EQ(search(s("version")), QStringList{web.toString()});
    EXPECT_EQ(search(s("first")), QStringList());
}

TEST_F(MYSearchEngineTest, OnlyFileUrlsAreReadFromDisk)
{
    const QUrl local = file("secret.txt", "private words");
    engine().addURLToIndex(QUrl(s("http://host") + local.path()));
    engine().addURLToIndex(QUrl::fromLocalFile(path("missing.txt")));
    engine().flush();
    EXPECT_EQ(search(s("private")), QStringList());
}

TEST_F(MYSearchEngineTest, RemovingUrls)
{
    const QUrl a = file("a.txt", "common alpha");
    const QUrl b = file("b.txt", "common beta");
    engine().addURLsToIndex({a, b});
    engine().flush();

    engine().removeURLFromIndex(QUrl::fromLocalFile(path("never-added.txt")));
    engine().flush();
    EXPECT_EQ(search(s("common")), (QStringList{a.toString(), b.toString()}));

    engine().removeURLFromIndex(a);
    engine().flush();
    EXPECT_EQ(search(s("common")), QStringList{b.toString()});
    EXPECT_EQ(engine().indexInfoForURLCreate(MYSearchEngine::encodeURL(a), false), nullptr);
    // Its row went too: adding the unchanged file indexes it again.
    engine().addURLToIndex(a);
    engine().flush();
    EXPECT_EQ(search(s("alpha")), QStringList{a.toString()});
}

TEST_F(MYSearchEngineTest, RemovingAUrlWhoseDocumentHasNoRow)
{
    // A document in the index without its bookkeeping row (a crash between the two saves).
    const QUrl orphan = QUrl::fromLocalFile(path("deleted.txt"));
    engine().close();
    m_engine.reset();
    {
        platform::FullTextIndex raw;
        ASSERT_TRUE(raw.open(QDir(indexPath).filePath(s("index.data"))));
        ASSERT_TRUE(raw.setDocument(MYSearchEngine::encodeURL(orphan), s("ghost words")));
        ASSERT_TRUE(raw.flush());
    }
    EXPECT_EQ(search(s("ghost")), QStringList{orphan.toString()});
    engine().removeURLFromIndex(orphan);
    engine().flush();
    EXPECT_EQ(search(s("ghost")), QStringList());
}

TEST_F(MYSearchEngineTest, SearchAnswersTheDelegateOnly)
{
    engine().addStringToIndexWithURL(s("something"), QUrl(s("x-test:one")));
    engine().flush();

    Receiver receiver;
    engine().fulltextSearchWithQueryDelegate(s("nothing"), &receiver);
    EXPECT_EQ(receiver.calls, 1);
    EXPECT_TRUE(receiver.items.isEmpty());
    EXPECT_EQ(receiver.lastSearch, &engine());

    for (const char* empty : {"", "   ", "!something", "\"\""}) {
        receiver.calls = 0;
        engine().fulltextSearchWithQueryDelegate(s(empty), &receiver);
        EXPECT_EQ(receiver.calls, 1) << empty;
        EXPECT_TRUE(receiver.items.isEmpty()) << empty;
    }

    // A delegate that is no search delegate, or none, is skipped.
    QObject plain;
    engine().fulltextSearchWithQueryDelegate(s("something"), &plain);
    engine().fulltextSearchWithQueryDelegate(s("something"), nullptr);
}

TEST_F(MYSearchEngineTest, AtMostAThousandHitsBestFirst)
{
    for (int i = 0; i < 1001; ++i)
        engine().addStringToIndexWithURL(
            QString(s("shared ") + QString(s("extra ")).repeated(i % 7) + QString::number(i)),
            QUrl(QStringLiteral("x-test:doc/%1").arg(i)));
    engine().flush();

    Receiver receiver;
    engine().fulltextSearchWithQueryDelegate(s("shared"), &receiver);
    ASSERT_EQ(receiver.calls, 1);
    ASSERT_EQ(receiver.items.size(), 1000);
    for (qsizetype i = 1; i < receiver.items.size(); ++i)
        EXPECT_GE(receiver.items[i - 1].score(), receiver.items[i].score());
    EXPECT_GT(receiver.items.first().score(), 0);
    EXPECT_TRUE(receiver.items.first().url().toString().startsWith(s("x-test:doc/")));
}

TEST_F(MYSearchEngineTest, FoundItemsCarryTheDocumentsOwnUrl)
{
    const QUrl url = file("Ünïcødé file #1.txt", "needle");
    engine().addURLToIndex(url);
    engine().flush();
    Receiver receiver;
    engine().fulltextSearchWithQueryDelegate(s("needle"), &receiver);
    ASSERT_EQ(receiver.items.size(), 1);
    EXPECT_EQ(receiver.items[0].url(), url);
    EXPECT_EQ(receiver.items[0].path(), url.toLocalFile());
}

TEST_F(MYSearchEngineTest, EverythingAfterCloseIsIgnored)
{
    const QUrl kept = file("kept.txt", "kept words");
    engine().addURLToIndex(kept);
    engine().close();
    EXPECT_FALSE(engine().isOpen());

    const QUrl later = file("later.txt", "later words");
    engine().addURLToIndex(later);
    engine().addURLsToIndex({later});
    engine().addStringToIndexWithURL(s("later text"), QUrl(s("x-test:later")));
    engine().removeURLFromIndex(kept);
    engine().flush();
    engine().saveContentIndex();
    engine().close();
    Receiver receiver;
    engine().fulltextSearchWithQueryDelegate(s("kept"), &receiver);
    EXPECT_EQ(receiver.calls, 0);
    EXPECT_EQ(engine().managedObjectContext(), nullptr);
    EXPECT_EQ(engine().indexInfoForURLCreate(MYSearchEngine::encodeURL(kept), true), nullptr);

    // close flushed what came before it, and nothing after it.
    reopen();
    EXPECT_EQ(search(s("kept")), QStringList{kept.toString()});
    EXPECT_EQ(search(s("later")), QStringList());
}

TEST_F(MYSearchEngineTest, FtsSyntaxOutsideTheSearchFieldSyntaxIsSearchedAsText)
{
    const QUrl k1(s("x-test:1")), k2(s("x-test:2")), k3(s("x-test:3"));
    engine().addStringToIndexWithURL(s("alpha beta gamma"), k1);
    engine().addStringToIndexWithURL(s("near alpha beta"), k2);
    engine().addStringToIndexWithURL(s("text alpha"), k3);
    engine().flush();
    const QStringList all{k1.toString(), k2.toString(), k3.toString()};
    const struct
    {
        const char* query;
        QStringList hits;
    } cases[] = {
        {"NEAR(alpha beta)", {k2.toString()}}, // the words "near alpha", and "beta"
        {"text:alpha", {k3.toString()}},       // the phrase "text alpha", not a column filter
        {"^alpha", all},                       // not only first words
        {"+alpha", all},
        {"alpha)", all},
        {"\"near alpha", {k2.toString()}}, // an open phrase runs to the end
        {"gamma OR text:alpha", {k1.toString(), k3.toString()}},
        {"alpha -beta", {k1.toString(), k2.toString()}},
        {"'; DROP TABLE documents; --", {}},
        {"beta !near", {k1.toString()}},
        {"gam*", {k1.toString()}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(search(s(c.query)), c.hits) << c.query;
    EXPECT_EQ(search(s("alpha")), all);
}

TEST_F(MYSearchEngineTest, ACorruptIndexIsLeftAloneAndEveryOperationDoesNothing)
{
    ASSERT_TRUE(QDir().mkpath(indexPath));
    const QByteArray garbage = QByteArray("this is not an index\n").repeated(100);
    const QString data = QDir(indexPath).filePath(s("index.data"));
    writeFile(data, garbage);

    EXPECT_FALSE(engine().isOpen());
    const QUrl url = file("a.txt", "words");
    engine().addURLToIndex(url);
    engine().addStringToIndexWithURL(s("words"), QUrl(s("x-test:1")));
    engine().removeURLFromIndex(url);
    engine().flush();
    Receiver receiver;
    engine().fulltextSearchWithQueryDelegate(s("words"), &receiver);
    EXPECT_EQ(receiver.calls, 0);
    engine().close();
    m_engine.reset();

    QFile f(data);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage);
    EXPECT_EQ(QDir(indexPath).entryList(QDir::Files | QDir::Hidden), QStringList{s("index.data")});
}

TEST_F(MYSearchEngineTest, AFolderThatCannotBeMadeRaises)
{
    writeFile(path("plain-file"), "x");
    EXPECT_THROW(MYSearchEngine(path("plain-file/.fulltext")), stroven::DirectoryError);
}

TEST_F(MYSearchEngineTest, IndexFilesAreTheUsersOnly)
{
    engine().addStringToIndexWithURL(s("window text"), QUrl(s("x-test:1")));
    engine().flush();
    for (const char* name : {"index.data", "index.sqlite"}) {
        struct stat st
        {
        };
        ASSERT_EQ(::stat(QFile::encodeName(QDir(indexPath).filePath(s(name))).constData(), &st), 0) << name;
        EXPECT_EQ(st.st_mode & 0077, 0u) << name;
    }
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(indexPath).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0077, 0u);
}

TEST_F(MYSearchEngineTest, AnUnreadableBookkeepingStoreIsReportedOnceAndIndexingGoesOn)
{
    auto* dialogs = new platform::dialogs::FakeDialogEngine;
    platform::dialogs::DialogEngine::setInstance(std::unique_ptr<platform::dialogs::DialogEngine>(dialogs));
    tessivar::test::LogCapture log;
    ASSERT_TRUE(QDir().mkpath(indexPath));
    const QByteArray garbage = QByteArray("not a store\n").repeated(200);
    const QString store = QDir(indexPath).filePath(s("index.sqlite"));
    writeFile(store, garbage);

    engine().addStringToIndexWithURL(s("first text"), QUrl(s("x-test:1")));
    engine().addStringToIndexWithURL(s("second text"), QUrl(s("x-test:2")));
    engine().flush();
    engine().flush();
    EXPECT_EQ(dialogs->requests().size(), 1);
    EXPECT_EQ(engine().persistentStoreCoordinator(), nullptr);
    EXPECT_TRUE(log.contains(s("Unresolved error ")));
    EXPECT_EQ(search(s("text")), (QStringList{s("x-test:1"), s("x-test:2")}));

    m_engine.reset();
    QFile f(store);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), garbage);
}

TEST_F(MYSearchEngineTest, AFailedSaveIsLoggedAndTriedAgainAtTheNextFlush)
{
    const QUrl a = file("a.txt", "alpha");
    engine().addURLToIndex(a);
    engine().flush();

    // A folder without text changes the bookkeeping only: the index has nothing to commit.
    const QUrl b = QUrl::fromLocalFile(path("Empty.rtfd"));
    ASSERT_TRUE(QDir().mkpath(b.toLocalFile()));
    engine().addURLToIndex(b);
    tessivar::test::LogCapture log;
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit old
    {
    };
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit tiny = old;
    tiny.rlim_cur = 1;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    engine().flush();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);

    EXPECT_TRUE(log.contains(s("Unresolved error ")));
    EXPECT_TRUE(engine().managedObjectContext()->hasChanges());
    engine().flush();
    EXPECT_FALSE(engine().managedObjectContext()->hasChanges());
    reopen();
    EXPECT_NE(engine().indexInfoForURLCreate(MYSearchEngine::encodeURL(b), false), nullptr);
}

TEST_F(MYSearchEngineTest, FilesAndPackagesAreIndexedByTheirText)
{
    const QUrl html = QUrl::fromLocalFile(fixture("page.html"));
    const QUrl rtfd = QUrl::fromLocalFile(copyPackage(path("Idea.tessinoted")));
    engine().addURLsToIndex({html, rtfd});
    engine().flush();
    EXPECT_EQ(search(s("résumé")), QStringList{html.toString()});
    EXPECT_EQ(search(s("resume")), QStringList{html.toString()}); // diacritics folded
    // Line breaks and tabs separate words: nothing is glued to an escape's letter.
    for (const char* word : {"owners", "Agenda", "budget", "staffing", "Spätzle", "visible"})
        EXPECT_EQ(search(s(word)), QStringList{rtfd.toString()}) << word;
    for (const char* glued : {"nAgenda", "tbudget", "tstaffing", "ownersnAgenda"})
        EXPECT_EQ(search(s(glued)), QStringList()) << glued;

    if (!QStandardPaths::findExecutable(s("pdftotext")).isEmpty()) {
        const QUrl pdf = QUrl::fromLocalFile(writePdf(path("invoice.pdf"), s("Invoice zebra quokka")));
        engine().addURLToIndex(pdf);
        engine().flush();
        EXPECT_EQ(search(s("zebra quokka")), QStringList{pdf.toString()});
    }

    // A plain folder and a file without text add nothing.
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    writeFile(path("folder/inside.txt"), "inside words");
    engine().addURLToIndex(QUrl::fromLocalFile(path("folder")));
    engine().addURLToIndex(file("blob.bin", QByteArray("\x00\x01\x02words\xff", 9)));
    engine().flush();
    EXPECT_EQ(search(s("inside")), QStringList());
    EXPECT_EQ(search(s("words")), QStringList());
}

} // namespace

namespace {

// The cdate the bookkeeping file holds for a key, read with plain SQLite; nil when it holds none.
QVariant savedCdate(const QString& store, const QString& key)
{
    QVariant out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT \"cdate\" FROM \"IndexInfo\" WHERE \"data_url\" = ?1", -1, &st,
                               nullptr) == SQLITE_OK) {
            const QByteArray k = key.toUtf8();
            sqlite3_bind_text(st, 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                out = sqlite3_column_type(st, 0) == SQLITE_NULL ? QVariant()
                                                                : QVariant(sqlite3_column_double(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

// A reader in another connection holds the index file, so the commit cannot write it.
struct IndexHeldByAReader
{
    explicit IndexHeldByAReader(const QString& indexFile)
    {
        sqlite3_open_v2(QFile::encodeName(indexFile).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_exec(db, "BEGIN; SELECT count(*) FROM documents;", nullptr, nullptr, nullptr);
    }
    ~IndexHeldByAReader() { sqlite3_close(db); }
    sqlite3* db = nullptr;
};

// No file may grow (EFBIG, as a full disk): both the index and the bookkeeping fail to write.
struct FilesCannotGrow
{
    FilesCannotGrow()
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit tiny = old;
        tiny.rlim_cur = 1;
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FilesCannotGrow() { setrlimit(RLIMIT_FSIZE, &old); }
    struct rlimit old
    {
    };
};

} // namespace

TEST_F(MYSearchEngineTest, AFailedIndexCommitLeavesTheFileUnindexedForTheNextRun)
{
    const auto failures = {
        +[](const QString& index, const std::function<void()>& run) {
            IndexHeldByAReader held(index);
            run();
        },
        +[](const QString&, const std::function<void()>& run) {
            FilesCannotGrow full;
            run();
        },
    };
    int n = 0;
    for (const auto failure : failures) {
        SCOPED_TRACE(n);
        const QString name = s("note%1.txt").arg(++n);
        const QUrl note =
            QUrl::fromLocalFile(writeFile(dir.filePath(name), "the marmalade ledger " + name.toUtf8()));
        const QString key = MYSearchEngine::encodeURL(note);
        // The bookkeeping file exists and the index has something in it already.
        engine().addStringToIndexWithURL(s("earlier words"), QUrl(s("x-test:earlier%1").arg(n)));
        engine().flush();
        const QString store = QDir(indexPath).filePath(s("index.sqlite"));

        engine().addURLToIndex(note);
        failure(QDir(indexPath).filePath(s("index.data")), [&] { engine().flush(); });
        EXPECT_FALSE(savedCdate(store, key).isValid()) << "counted as indexed";

        // The next run: the engine goes (its close may commit both, or neither) and comes back.
        reopen();
        engine().addURLToIndex(note);
        engine().flush();
        EXPECT_TRUE(search(s("marmalade")).contains(note.toString()));
        EXPECT_TRUE(savedCdate(store, key).isValid());
    }
}
