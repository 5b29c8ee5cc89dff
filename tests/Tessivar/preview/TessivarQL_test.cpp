// The journal preview generator, loaded from the program's folder through the preview host: its
// plug-in model, the dispatch, the card of a record file, the entry table of a store, and what it
// refuses without touching a file.
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalFolder.h"
#include "platform/documents/DocumentTesting.h"
#include "platform/preview/PreviewGenerators.h"

#include "support/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

using namespace platform::preview;

namespace {

const QString kJournal = QStringLiteral("com.pelvaro.tessivar.journal");
const QString kEvent = QStringLiteral("com.pelvaro.tessivar.event");
const QString kStoreLog = QStringLiteral("Unable to add persistent store coordinator - ");
const QString kRecordLog = QStringLiteral("Couldn't get managed object!");
const QString kFixtures = QStringLiteral(TESSIVAR_FIXTURES "/preview");
const QString kRecords =
    kFixtures + QStringLiteral("/0B6E2A1C-3F7D-4C59-9E21-5A7C0D4B8E13/JournalEntry/_records");
const QByteArray kTableHead = "<html><head><style>* { font-family:'Lucida Grande';font-size:12px; }"
                              "</style><body bgcolor=\"white\"><table>";
const QByteArray kTableTail = "</table></body></html>";

using Factory = void* (*)(const PreviewGeneratorHost*, PreviewGeneratorUUID);
using Generate = int32_t (*)(void*, PreviewGeneratorRequest*, const char*, const char*,
                             const PreviewGeneratorOptions*);
using Plain = void (*)(void*, PreviewGeneratorRequest*, const char*);

// A host table that counts what the generator reports.
struct FakeHost
{
    PreviewGeneratorHost table{this, log, added, removed};
    std::mutex mutex;
    QStringList lines;
    std::atomic<int> adds{0}, removes{0};
    QString lastFactory;

    static void log(void* c, const char* m)
    {
        auto* h = static_cast<FakeHost*>(c);
        std::lock_guard lock(h->mutex);
        h->lines.append(QString::fromUtf8(m));
    }
    static void added(void* c, PreviewGeneratorUUID id)
    {
        auto* h = static_cast<FakeHost*>(c);
        ++h->adds;
        h->lastFactory = uuidText(id);
    }
    static void removed(void* c, PreviewGeneratorUUID) { ++static_cast<FakeHost*>(c)->removes; }
};

struct FakeRequest
{
    PreviewGeneratorRequest request{this, cancelledCall, setData};
    bool cancelled = false;
    int calls = 0;
    QByteArray data;
    QString type, encoding, mime;
    QSize size;

    static int cancelledCall(const PreviewGeneratorRequest* r)
    {
        return static_cast<FakeRequest*>(r->context)->cancelled;
    }
    static void setData(const PreviewGeneratorRequest* r, const void* d, size_t n, const char* t,
                        const char* e, const char* m, int32_t w, int32_t h)
    {
        auto* self = static_cast<FakeRequest*>(r->context);
        ++self->calls;
        self->data = QByteArray(static_cast<const char*>(d), qsizetype(n));
        self->type = QString::fromUtf8(t);
        self->encoding = QString::fromUtf8(e);
        self->mime = QString::fromUtf8(m);
        self->size = QSize(w, h);
    }
};

PreviewGeneratorInterface* tableOf(void* instance)
{
    return *static_cast<PreviewGeneratorInterface**>(instance);
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool exec(const QString& store, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(store).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok)
        ADD_FAILURE() << sqlite3_errmsg(db);
    sqlite3_close(db);
    return ok;
}

// The rows of a table preview as "app|title" texts.
QStringList rowsOf(const QByteArray& html)
{
    QStringList rows;
    static const QRegularExpression row(QStringLiteral("<tr><td>(.*?)</td><td nowrap>(.*?)</td></tr>"));
    for (auto it = row.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
        const auto m = it.next();
        rows.append(m.captured(1) + u'|' + m.captured(2));
    }
    return rows;
}

// Bytes, modification time and folder listing: what no preview may change.
struct FileState
{
    QByteArray bytes;
    qint64 mtimeNs = 0;
    QStringList listing;
    bool operator==(const FileState&) const = default;
    static FileState of(const QString& path)
    {
        struct stat st
        {
        };
        ::stat(QFile::encodeName(path).constData(), &st);
        return {bytesOf(path), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                QDir(QFileInfo(path).absolutePath())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)};
    }
};

class TessivarQLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        generator = PreviewGenerators::shared().generatorFor(kJournal);
        ASSERT_NE(generator, nullptr)
            << "no generator in " << PreviewGenerators::programFolder().toStdString();
        factory = fn<Factory>("QuickLookGeneratorPluginFactory");
        ASSERT_NE(factory, nullptr);
    }
    template <typename F> F fn(const char* name)
    {
        return reinterpret_cast<F>(PreviewGenerators::shared().resolve(*generator, name));
    }
    // An instance with its callbacks queried, released when the test ends.
    void* callbacks()
    {
        const PreviewGeneratorUUID type = PREVIEW_GENERATOR_TYPE_ID, iid = PREVIEW_GENERATOR_CALLBACKS_ID;
        void* instance = factory(&host.table, type);
        void* out = nullptr;
        EXPECT_EQ(tableOf(instance)->QueryInterface(instance, iid, &out), 0);
        tableOf(instance)->Release(instance);
        instances.push_back(out);
        return out;
    }
    void TearDown() override
    {
        for (void* i : instances)
            tableOf(i)->Release(i);
    }
    // The preview the callbacks give for the file and type, with what was logged.
    FakeRequest run(const QString& path, const QString& type, quint32 rows = 0, bool cancelled = false)
    {
        void* cb = callbacks();
        FakeRequest r;
        r.cancelled = cancelled;
        const PreviewGeneratorOptions options{rows};
        EXPECT_EQ(tableOf(cb)->GeneratePreviewForURL(cb, &r.request, QFile::encodeName(path).constData(),
                                                     type.toUtf8().constData(), &options),
                  0);
        return r;
    }
    QString copyOf(const QString& fixture, const QString& name)
    {
        const QString target = dir.filePath(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        EXPECT_TRUE(QFile::copy(fixture, target));
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString target = dir.filePath(name);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile f(target);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return target;
    }

    QTemporaryDir dir;
    const PreviewGenerator* generator = nullptr;
    Factory factory = nullptr;
    FakeHost host;
    std::vector<void*> instances;
};

TEST_F(TessivarQLTest, RegistrationNamesTheFactoryAndBothTypes)
{
    EXPECT_EQ(generator->bundleIdentifier, QStringLiteral("com.pelvaro.tessivar.journalQL.TessivarQL"));
    EXPECT_EQ(generator->factoryId, QStringLiteral("798BDB90-F285-4100-9B08-975C7C3CD29A"));
    EXPECT_EQ(generator->contentTypes, (QStringList{kJournal, kEvent}));
    EXPECT_EQ(PreviewGenerators::shared().generatorFor(kEvent), generator);
    // Only the entry points are exported.
    EXPECT_NE(fn<void*>("GeneratePreviewJournalCached"), nullptr);
    EXPECT_EQ(fn<void*>("ql_append_escaped"), nullptr);
}

TEST_F(TessivarQLTest, PluginModelCountsReferencesAndAnswersOnlyItsInterface)
{
    const PreviewGeneratorUUID type = PREVIEW_GENERATOR_TYPE_ID, iid = PREVIEW_GENERATOR_CALLBACKS_ID;
    const PreviewGeneratorUUID other = {{1, 2, 3}};
    EXPECT_EQ(factory(&host.table, other), nullptr);
    EXPECT_EQ(factory(&host.table, iid), nullptr);
    EXPECT_EQ(host.adds, 0);

    void* instance = factory(&host.table, type);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(host.adds, 1);
    EXPECT_EQ(host.lastFactory, QStringLiteral("798BDB90-F285-4100-9B08-975C7C3CD29A"));
    PreviewGeneratorInterface* t = tableOf(instance);
    EXPECT_EQ(t->reserved, nullptr);
    EXPECT_EQ(t->GeneratePreviewForURL, nullptr) << "callbacks stay empty until the query";

    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(t->QueryInterface(instance, other, &out), PREVIEW_GENERATOR_NO_INTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(t->QueryInterface(instance, iid, &out), 0);
    EXPECT_EQ(out, instance);
    EXPECT_NE(t->GenerateThumbnailForURL, nullptr);
    EXPECT_NE(t->CancelThumbnailGeneration, nullptr);
    EXPECT_NE(t->GeneratePreviewForURL, nullptr);
    EXPECT_NE(t->CancelPreviewGeneration, nullptr);

    // The query added one: 2. Then many threads add and drop references side by side.
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] {
            for (int n = 0; n < 10000; ++n) {
                t->AddRef(instance);
                t->Release(instance);
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(t->AddRef(instance), 3u);
    EXPECT_EQ(t->Release(instance), 2u);
    EXPECT_EQ(t->Release(instance), 1u);
    EXPECT_EQ(host.removes, 0);
    EXPECT_EQ(t->Release(instance), 0u); // freed here: ASan reports any later touch
    EXPECT_EQ(host.adds, 1);
    EXPECT_EQ(host.removes, 1);
}

TEST_F(TessivarQLTest, DispatchByTypeAndPlace)
{
    const QString record = kRecords + QStringLiteral("/1.tessievent");
    const QString strayRecord = copyOf(record, QStringLiteral("elsewhere/1.tessievent"));
    const QString store = kFixtures + QStringLiteral("/Journal.tessivar");
    struct Case
    {
        QString path, type;
        const char* expect; // "card", "table" or ""
    } cases[] = {
        {record, kEvent, "card"},
        {strayRecord, kEvent, ""},
        {store, kJournal, "table"},
        {record, kJournal, ""}, // a record is no store: refused and logged
        {store, QStringLiteral("com.pelvaro.tessivar.link"), ""},
        {store, QStringLiteral("public.html"), ""},
        {store, kEvent, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " as " + c.type.toStdString());
        const FakeRequest r = run(c.path, c.type);
        const QByteArray expect = c.expect;
        if (expect.isEmpty()) {
            EXPECT_EQ(r.calls, 0);
            continue;
        }
        ASSERT_EQ(r.calls, 1);
        EXPECT_EQ(r.type, QStringLiteral("public.html"));
        EXPECT_EQ(r.encoding, QStringLiteral("UTF-8"));
        EXPECT_EQ(r.mime, QStringLiteral("text/html"));
        EXPECT_EQ(r.size, expect == "card" ? QSize(200, 200) : QSize(1024, 768));
        EXPECT_EQ(r.data.startsWith(kTableHead), expect == "table");
    }
    // A cancelled request gets nothing of either kind.
    EXPECT_EQ(run(record, kEvent, 0, true).calls, 0);
    EXPECT_EQ(run(store, kJournal, 0, true).calls, 0);

    // The thumbnail call makes nothing; the cancel calls and the cached road leave the request alone.
    void* cb = callbacks();
    FakeRequest r;
    const QByteArray path = QFile::encodeName(store);
    EXPECT_EQ(tableOf(cb)->GenerateThumbnailForURL(cb, &r.request, path.constData(),
                                                   "com.pelvaro.tessivar.journal", nullptr, 128, 128),
              0);
    tableOf(cb)->CancelThumbnailGeneration(cb, &r.request);
    tableOf(cb)->CancelPreviewGeneration(cb, &r.request);
    fn<Plain>("GeneratePreviewJournalCached")(cb, &r.request, path.constData());
    EXPECT_EQ(r.calls, 0);
    EXPECT_TRUE(host.lines.filter(kRecordLog).isEmpty());
    EXPECT_EQ(host.lines.filter(kStoreLog).size(), 1) << host.lines.join(u'\n').toStdString();
}

TEST_F(TessivarQLTest, CardOfARecordFile)
{
    const FakeRequest full = run(kRecords + QStringLiteral("/1.tessievent"), kEvent);
    EXPECT_EQ(full.data,
              "<html><body bgcolor=\"white\" style=\"font-family: 'Lucida Grande';font-size: 13;\">"
              "<h3>journal:</h3><a href=\"/home/ada/Journals/Work &amp; Play/Work &amp; Play.tessivar\">"
              "Work &amp; Play.tessivar</a>"
              "<h3>title:</h3>&lt;b&gt;&quot;Release notes&quot;&lt;/b&gt; &amp; more"
              "<h3>app name:</h3>Firefox"
              "<h3>path:</h3><a href=\"https://example.org/notes?a=1&amp;b=&quot;2&quot;\">"
              "https://example.org/notes?a=1&amp;b=&quot;2&quot;</a></body></html>");

    // No app name, and a script target written as text.
    const FakeRequest script = run(kRecords + QStringLiteral("/2.tessievent"), kEvent);
    EXPECT_TRUE(
        script.data.contains("<h3>app name:</h3><h3>path:</h3> JavaScript:alert(document.cookie)</body>"))
        << script.data.constData();
    EXPECT_EQ(script.data.count("<a "), 1) << "only the journal's link";

    auto plist = [](const QByteArray& body) -> QByteArray {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>" + body +
               "</dict></plist>";
    };
    const QString place = QStringLiteral("x/JournalEntry/_records/");
    struct Case
    {
        const char* name;
        QByteArray body;
        QByteArray expectAfterHead; // the card after the opening body tag
    } cases[] = {
        {"no store path, nothing missing shows an empty link",
         "<key>win_name</key><string>T</string><key>url_path</key><string>/tmp/a b.txt</string>"
         "<key>app_name</key><integer>3</integer>",
         "<h3>title:</h3>T<h3>app name:</h3><h3>path:</h3><a href=\"/tmp/a b.txt\">/tmp/a "
         "b.txt</a></body></html>"},
        {"script schemes hidden by case, blanks and line breaks",
         "<key>url_path</key><string>\t "
         "VBScript:x</string><key>win_name</key><string>DATA:text/html,x</string>",
         "<h3>title:</h3>DATA:text/html,x<h3>app name:</h3><h3>path:</h3>\t VBScript:x</body></html>"},
        {"java&#10;script split by a line break", "<key>url_path</key><string>java&#10;script:x</string>",
         "<h3>title:</h3><h3>app name:</h3><h3>path:</h3>java\nscript:x</body></html>"},
        {"mail and file targets stay links",
         "<key>_store_path</key><string>/j/</string><key>url_path</key><string>mailto:a@b.c</string>",
         "<h3>journal:</h3><a href=\"/j/\">j</a><h3>title:</h3><h3>app name:</h3><h3>path:</h3>"
         "<a href=\"mailto:a@b.c\">mailto:a@b.c</a></body></html>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FakeRequest r =
            run(writeFile(place + QString::fromLatin1(c.name).left(8) + QStringLiteral(".tessievent"),
                          plist(c.body)),
                kEvent);
        EXPECT_EQ(r.data.mid(r.data.indexOf("13;\">") + 5), c.expectAfterHead);
    }

    // Invalid UTF-8 (a binary list keeps the bytes as they are) becomes U+FFFD.
    {
        const QString bad =
            writeFile(place + QStringLiteral("bad.tessievent"), plist("<key>win_name</key><string>a\xFF"
                                                                      "b\xE2\x82</string>"));
        const FakeRequest r = run(bad, kEvent);
        EXPECT_TRUE(r.data.contains("<h3>title:</h3>a\xEF\xBF\xBD"
                                    "b\xEF\xBF\xBD<h3>"))
            << r.data.toHex().constData();
    }

    // What is no record gives the log text and nothing.
    const QString fifo = dir.filePath(place + QStringLiteral("fifo.tessievent"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(place + QStringLiteral("zero.tessievent"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString unreadable = writeFile(place + QStringLiteral("locked.tessievent"), plist(""));
    QFile::setPermissions(unreadable, QFileDevice::Permissions());
    const QString refused[] = {
        writeFile(place + QStringLiteral("array.tessievent"),
                  "<plist><array><string>a</string></array></plist>"),
        writeFile(place + QStringLiteral("junk.tessievent"), "not a property list"),
        writeFile(place + QStringLiteral("big.tessievent"),
                  plist("<key>win_name</key><string>" + QByteArray(1024 * 1024, 'x') + "</string>")),
        writeFile(place + QStringLiteral("empty.tessievent"), ""),
        dir.filePath(place + QStringLiteral("missing.tessievent")),
        dir.filePath(place),
        fifo,
        zero,
        geteuid() == 0 ? QString() : unreadable,
    };
    for (const QString& path : refused) {
        if (path.isEmpty())
            continue;
        SCOPED_TRACE(path.toStdString());
        host.lines.clear();
        EXPECT_EQ(run(path, kEvent).calls, 0);
        EXPECT_EQ(host.lines, QStringList{kRecordLog});
    }
}

TEST_F(TessivarQLTest, TableOfAStoreNewestFirst)
{
    const FakeRequest fixture = run(kFixtures + QStringLiteral("/Journal.tessivar"), kJournal);
    EXPECT_EQ(fixture.data,
              kTableHead +
                  "<tr><td>Firefox</td><td nowrap>&lt;b&gt;\"Release notes\"&lt;/b&gt; &amp; more</td></tr>"
                  "<tr><td></td><td nowrap>untitled.txt</td></tr>"
                  "<tr><td>Terminal</td><td nowrap>make test</td></tr>" +
                  kTableTail);

    // A thousand entries, inserted in no particular order of time; then the row limit of thumbnails.
    const QString big =
        copyOf(kFixtures + QStringLiteral("/Journal.tessivar"), QStringLiteral("Big.tessivar"));
    ASSERT_TRUE(
        exec(big, "DELETE FROM JournalEntry;"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000) "
                  "INSERT INTO JournalEntry (_pk, app_name, win_name, end_date) "
                  "SELECT i, 'App', 'W' || ((i * 7919) % 1000), 1700000000 + ((i * 7919) % 1000) FROM n;"));
    const QStringList rows = rowsOf(run(big, kJournal).data);
    ASSERT_EQ(rows.size(), 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(rows.at(i), QStringLiteral("App|W%1").arg(999 - i));
    const QStringList first = rowsOf(run(big, kJournal, 64).data);
    EXPECT_EQ(first, rows.mid(0, 64));
}

TEST_F(TessivarQLTest, TableEqualsTheJournalsOwnPreviewReversed)
{
    platform::DocumentController controller;
    tessivar::test::fakeDialogs();
    tessivar::test::fakePanels();
    tessivar::JournalDocumentStore::registerDocumentType(controller);
    const QString file = tessivar::createJournalAt(dir.filePath(QStringLiteral("Diary")));
    ASSERT_FALSE(file.isEmpty());
    auto* j = static_cast<tessivar::JournalDocumentStore*>(
        controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(file), false));
    ASSERT_NE(j, nullptr);
    const QDateTime t0(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC);
    const QVariant titles[] = {QStringLiteral("<script>alert(\"x&y\")</script>"), QVariant(),
                               QStringLiteral("Ünïcødé 日本"), QStringLiteral("a\tb")};
    int n = 0;
    for (const QVariant& title : titles) {
        auto* e = j->managedObjectContext()->insertNewObject(QStringLiteral("JournalEntry"));
        ASSERT_NE(e, nullptr);
        e->setValueForKey(QStringLiteral("end_date"), t0.addSecs(3600 * ((n * 5) % 4)));
        e->setValueForKey(QStringLiteral("app_name"),
                          n == 2 ? QVariant() : QVariant(QStringLiteral("App & Co %1").arg(n)));
        e->setValueForKey(QStringLiteral("win_name"), title);
        ++n;
    }
    QString why;
    ASSERT_TRUE(j->saveDocument(&why)) << why.toStdString();
    const QByteArray own = bytesOf(dir.filePath(QStringLiteral("Diary/.preview.html")));
    ASSERT_TRUE(own.startsWith(kTableHead));

    const QByteArray table = run(file, kJournal).data;
    QStringList reversed = rowsOf(own);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(rowsOf(table), reversed);
    QByteArray expected = kTableHead;
    for (const QString& row : reversed)
        expected += "<tr><td>" + row.section(u'|', 0, 0).toUtf8() + "</td><td nowrap>" +
                    row.section(u'|', 1).toUtf8() + "</td></tr>";
    EXPECT_EQ(table, expected + kTableTail);
    EXPECT_EQ(own.size(), table.size());
}

TEST_F(TessivarQLTest, RefusedStoresLogAndStayUntouched)
{
    const QString journal = kFixtures + QStringLiteral("/Journal.tessivar");
    struct Case
    {
        const char* name;
        QString path;
    };
    std::vector<Case> cases = {
        {"damaged",
         copyOf(kFixtures + QStringLiteral("/Damaged.tessivar"), QStringLiteral("d/Damaged.tessivar"))},
        {"truncated",
         copyOf(kFixtures + QStringLiteral("/Truncated.tessivar"), QStringLiteral("t/Truncated.tessivar"))},
        {"not SQLite", writeFile(QStringLiteral("n/Text.tessivar"), "just some text, no database at all")},
        {"empty", writeFile(QStringLiteral("e/Empty.tessivar"), "")},
        {"a folder", dir.filePath(QStringLiteral("e"))},
        {"missing", dir.filePath(QStringLiteral("e/Missing.tessivar"))},
    };
    auto changed = [&](const char* name, const char* sql) {
        const QString path = copyOf(journal, QString::fromLatin1(name) + QStringLiteral("/J.tessivar"));
        EXPECT_TRUE(exec(path, sql));
        cases.push_back({name, path});
    };
    changed("other model", "UPDATE _store_meta SET value='IndexDocument' WHERE key='model'");
    changed("higher format", "UPDATE _store_meta SET value=2 WHERE key='format_version'");
    changed("format as text", "UPDATE _store_meta SET value='1' WHERE key='format_version'");
    changed("no meta", "DROP TABLE _store_meta");
    changed("entries as a view",
            "ALTER TABLE JournalEntry RENAME TO E; CREATE VIEW JournalEntry AS SELECT * FROM E");
    changed(
        "attribute of another type",
        "UPDATE _store_attributes SET type='binary' WHERE entity='JournalEntry' AND attribute='win_name'");
    changed("attribute missing",
            "DELETE FROM _store_attributes WHERE entity='JournalEntry' AND attribute='end_date'");
    // A writer that died mid-save leaves a hot journal: a read-only opener may not roll it back.
    {
        const QString hot = copyOf(journal, QStringLiteral("hot/J.tessivar"));
        ASSERT_TRUE(exec(hot, "PRAGMA journal_mode=DELETE"));
        pid_t child = fork();
        if (child == 0) {
            sqlite3* db = nullptr;
            sqlite3_open(QFile::encodeName(hot).constData(), &db);
            sqlite3_exec(
                db, "PRAGMA cache_size=1; BEGIN; UPDATE JournalEntry SET win_name=hex(randomblob(3000));",
                nullptr, nullptr, nullptr);
            _exit(0); // dies inside the transaction, journal left behind
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(QFileInfo::exists(hot + QStringLiteral("-journal"))) << "the child left no journal";
        cases.push_back({"left-over rollback journal", hot});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileState before = FileState::of(c.path);
        host.lines.clear();
        EXPECT_EQ(run(c.path, kJournal).calls, 0);
        ASSERT_EQ(host.lines.size(), 1);
        EXPECT_TRUE(host.lines.first().startsWith(kStoreLog)) << host.lines.first().toStdString();
        EXPECT_GT(host.lines.first().size(), kStoreLog.size()) << "with the reason";
        EXPECT_TRUE(FileState::of(c.path) == before);
    }
}

TEST_F(TessivarQLTest, StoreInAWriteTransactionPreviewsItsSavedState)
{
    const QString store =
        copyOf(kFixtures + QStringLiteral("/Journal.tessivar"), QStringLiteral("w/J.tessivar"));
    const QByteArray saved = run(store, kJournal).data;
    ASSERT_FALSE(saved.isEmpty());
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(store).constData(), &writer), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN IMMEDIATE; UPDATE JournalEntry SET win_name='changed';", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    const FileState before = FileState::of(store + QStringLiteral("-journal"));
    EXPECT_EQ(run(store, kJournal).data, saved);
    EXPECT_TRUE(FileState::of(store + QStringLiteral("-journal")) == before);
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
}

TEST_F(TessivarQLTest, ParallelPreviewsThroughTheHostEachGetTheirOwnTable)
{
    const QString a = copyOf(kFixtures + QStringLiteral("/Journal.tessivar"), QStringLiteral("A.tessivar"));
    const QString b = copyOf(kFixtures + QStringLiteral("/Journal.tessivar"), QStringLiteral("B.tessivar"));
    ASSERT_TRUE(exec(b, "UPDATE JournalEntry SET app_name='Other ' || _pk"));
    const QByteArray expectA = run(a, kJournal).data, expectB = run(b, kJournal).data;
    ASSERT_NE(expectA, expectB);
    PreviewGenerators& host = PreviewGenerators::shared();
    std::atomic<int> wrong{0};
    auto loop = [&](const QString& path, const QByteArray& expect) {
        for (int i = 0; i < 20; ++i) {
            const PreviewData d = host.preview(path);
            if (d.data != expect || !d.isHtml() || d.size != QSize(1024, 768))
                ++wrong;
        }
    };
    std::thread ta(loop, a, expectA), tb(loop, b, expectB);
    ta.join();
    tb.join();
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(host.liveInstances(generator->factoryId), 0);

    // What the generator logs comes back with the empty answer.
    const PreviewData damaged = host.preview(kFixtures + QStringLiteral("/Damaged.tessivar"));
    EXPECT_TRUE(damaged.isNull());
    ASSERT_EQ(damaged.messages.size(), 1);
    EXPECT_TRUE(damaged.messages.first().startsWith(kStoreLog));
    EXPECT_TRUE(host.preview(dir.filePath(QStringLiteral("none.tessivar"))).isNull());
}

} // namespace
