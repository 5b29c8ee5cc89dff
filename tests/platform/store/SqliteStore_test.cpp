#include "platform/store/SqliteStore.h"

#include "FaultVfs.h"
#include "TestModels.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "support/LogCapture.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace platform;
using tessivar::test::FaultVfs;
using tessivar::test::journalModel;

namespace {

std::unique_ptr<ObjectContext> openContext(const QString& path,
                                           std::shared_ptr<const Model> model = journalModel(),
                                           SqliteStore::Options options = {}, QString* error = nullptr)
{
    auto store = SqliteStore::open(path, model, options, error);
    if (!store)
        return nullptr;
    auto ctx = std::make_unique<ObjectContext>(model);
    EXPECT_TRUE(ctx->setPersistentStore(std::move(store)));
    return ctx;
}

ManagedObject* addEntry(ObjectContext& ctx, int n)
{
    ManagedObject* o = ctx.insertNewObject(QStringLiteral("JournalEntry"));
    o->setValueForKey(QStringLiteral("recid"), QStringLiteral("R%1").arg(n));
    o->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file://localhost/tmp/file%1.txt").arg(n));
    o->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Window %1 — ünïcödé").arg(n));
    o->setValueForKey(QStringLiteral("stare_count"), n);
    o->setValueForKey(QStringLiteral("end_date"),
                      QDateTime::fromMSecsSinceEpoch(1700000000123LL + n, Qt::UTC));
    return o;
}

// recid -> stare_count of every entry, read with plain SQLite so no code under test is involved.
QMap<QString, qint64> rawEntries(const QString& path)
{
    QMap<QString, qint64> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT recid, stare_count FROM JournalEntry", -1, &st, nullptr) ==
            SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))),
                           sqlite3_column_int64(st, 1));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out;
}

timespec modificationTime(const QString& path)
{
    struct stat st
    {
    };
    ::stat(path.toLocal8Bit().constData(), &st);
    return st.st_mtim;
}

bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A store with 40 saved entries; the change made on top of it touches inserts, updates and deletions.
void writeBase(const QString& path)
{
    auto ctx = openContext(path);
    for (int i = 0; i < 40; ++i)
        addEntry(*ctx, i);
    ASSERT_TRUE(ctx->save());
}

void changeOnTop(ObjectContext& ctx)
{
    for (int i = 100; i < 400; ++i)
        addEntry(ctx, i)->setValueForKey(QStringLiteral("comments"), QString(300, u'c'));
    const auto all = ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("stare_count < 40"));
    for (ManagedObject* o : *all) {
        const qint64 n = o->valueForKey(QStringLiteral("stare_count")).toLongLong();
        if (n % 3 == 0)
            ctx.deleteObject(o);
        else
            o->setValueForKey(QStringLiteral("stare_count"), n + 1000);
    }
}

} // namespace

TEST(SqliteStore, EveryAttributeTypeRoundTrips)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("types.sqlite"));
    auto model = std::make_shared<Model>(QStringLiteral("Types"), 1);
    model->addEntity(QStringLiteral("Thing"))
        .addAttribute(QStringLiteral("s"), AttributeType::String)
        .addAttribute(QStringLiteral("i16"), AttributeType::Integer16)
        .addAttribute(QStringLiteral("i32"), AttributeType::Integer32)
        .addAttribute(QStringLiteral("i64"), AttributeType::Integer64)
        .addAttribute(QStringLiteral("d"), AttributeType::Double)
        .addAttribute(QStringLiteral("b"), AttributeType::Boolean)
        .addAttribute(QStringLiteral("when"), AttributeType::Date)
        .addAttribute(QStringLiteral("bytes"), AttributeType::Binary)
        .addAttribute(QStringLiteral("color"), AttributeType::Transformable)
        .addAttribute(QStringLiteral("rule"), AttributeType::Transformable)
        .addAttribute(QStringLiteral("order"), AttributeType::Transformable)
        .addAttribute(QStringLiteral("plist"), AttributeType::Transformable)
        .addAttribute(QStringLiteral("none"), AttributeType::String);
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1715000000789LL, Qt::UTC);
    const QVariantMap plist{{QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), nullObject()}},
                            {QStringLiteral("$class"), QStringLiteral("not a type")}};
    const Predicate rule = Predicate::fromFormat(QStringLiteral("app_id == %@ || win_name contains[cd] %@"),
                                                 {QStringLiteral("com.x"), QStringLiteral("Ünï \"q\"")});
    const QList<SortDescriptor> order{
        SortDescriptor(QStringLiteral("end_date"), false),
        SortDescriptor(QStringLiteral("win_name"), true, SortDescriptor::Comparison::CaseInsensitive)};
    {
        auto ctx = openContext(path, model);
        ManagedObject* t = ctx->insertNewObject(QStringLiteral("Thing"));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("s"), QStringLiteral("tëxt\n'quoted' \"x\"")));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("i16"), -32768));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("i32"), 2147483647));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("i64"), qint64(1) << 60));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("d"), 0.1));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("b"), true));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("when"), when));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("bytes"), QByteArray("\0\1\2", 3)));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("color"), QColor(10, 20, 30, 40)));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("rule"), QVariant::fromValue(rule)));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("order"), SortDescriptor::toValue(order)));
        EXPECT_TRUE(t->setValueForKey(QStringLiteral("plist"), plist));
        ASSERT_TRUE(ctx->save());
    }
    auto ctx = openContext(path, model);
    const auto all = ctx->fetch(QStringLiteral("Thing"), QStringLiteral("TRUEPREDICATE"));
    ASSERT_EQ(all->size(), 1);
    ManagedObject* t = all->first();
    EXPECT_EQ(t->valueForKey(QStringLiteral("s")).toString(), QStringLiteral("tëxt\n'quoted' \"x\""));
    EXPECT_EQ(t->valueForKey(QStringLiteral("i16")), QVariant(qlonglong(-32768)));
    EXPECT_EQ(t->valueForKey(QStringLiteral("i32")), QVariant(qlonglong(2147483647)));
    EXPECT_EQ(t->valueForKey(QStringLiteral("i64")), QVariant(qlonglong(1) << 60));
    EXPECT_EQ(t->valueForKey(QStringLiteral("d")), QVariant(0.1));
    EXPECT_EQ(t->valueForKey(QStringLiteral("b")), QVariant(true));
    EXPECT_EQ(t->valueForKey(QStringLiteral("when")).toDateTime(), when);
    EXPECT_EQ(t->valueForKey(QStringLiteral("when")).toDateTime().timeSpec(), Qt::UTC);
    EXPECT_EQ(t->valueForKey(QStringLiteral("bytes")).toByteArray(), QByteArray("\0\1\2", 3));
    EXPECT_EQ(t->valueForKey(QStringLiteral("color")).value<QColor>(), QColor(10, 20, 30, 40));
    EXPECT_EQ(t->valueForKey(QStringLiteral("rule")).value<Predicate>(), rule);
    EXPECT_EQ(SortDescriptor::listFromValue(t->valueForKey(QStringLiteral("order"))), order);
    const QVariantMap back = t->valueForKey(QStringLiteral("plist")).toMap();
    EXPECT_EQ(back.value(QStringLiteral("$class")).toString(), QStringLiteral("not a type"));
    EXPECT_TRUE(isNullObject(back.value(QStringLiteral("list")).toList().at(2)));
    EXPECT_TRUE(isNil(t->valueForKey(QStringLiteral("none"))));
    EXPECT_FALSE(ctx->hasChanges());
}

TEST(SqliteStore, AnOlderStoreGainsTheNewColumns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.tessivar"));
    {
        auto ctx = openContext(path, journalModel(1));
        addEntry(*ctx, 1);
        ASSERT_TRUE(ctx->save());
    }
    tessivar::test::LogCapture log;
    auto store = SqliteStore::open(path, journalModel(2));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->schemaVersion(), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("brought from model version 1 to 2")));
    auto ctx = std::make_unique<ObjectContext>(journalModel(2));
    ASSERT_TRUE(ctx->setPersistentStore(std::move(store)));
    ManagedObject* old = ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("recid == 'R1'"))->first();
    EXPECT_EQ(old->valueForKey(QStringLiteral("file_kind")).toString(), QStringLiteral("Document"));
    old->setValueForKey(QStringLiteral("file_kind"), QStringLiteral("Folder"));
    addEntry(*ctx, 2);
    ASSERT_TRUE(ctx->save());
    ctx.reset();

    // The older program still opens it and keeps the column it does not know.
    auto older = openContext(path, journalModel(1));
    ASSERT_TRUE(older);
    addEntry(*older, 3);
    ASSERT_TRUE(older->save());
    older.reset();
    auto again = openContext(path, journalModel(2));
    const auto kinds = again->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"), {},
                                    {SortDescriptor(QStringLiteral("recid"))});
    ASSERT_EQ(kinds->size(), 3);
    EXPECT_EQ(kinds->at(0)->valueForKey(QStringLiteral("file_kind")).toString(), QStringLiteral("Folder"));
    EXPECT_EQ(kinds->at(2)->valueForKey(QStringLiteral("file_kind")).toString(), QStringLiteral("Document"));
}

TEST(SqliteStore, RefusesFilesThatAreNotItsStores)
{
    QTemporaryDir dir;
    tessivar::test::LogCapture log;
    QString error;
    const QString text = dir.filePath(QStringLiteral("text.tessivar"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_FALSE(SqliteStore::open(text, journalModel(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QFile(text).size(), 4096); // untouched

    const QString other = dir.filePath(QStringLiteral("index.sqlite"));
    auto search = std::make_shared<Model>(QStringLiteral("SearchEngine"), 1);
    search->addEntity(QStringLiteral("IndexInfo"))
        .addAttribute(QStringLiteral("data_url"), AttributeType::String);
    ASSERT_TRUE(SqliteStore::open(other, search));
    EXPECT_FALSE(SqliteStore::open(other, journalModel(), &error));
    EXPECT_EQ(error, QStringLiteral("the store holds the model \"SearchEngine\", not \"JournalDocument\""));

    auto changed = std::make_shared<Model>(QStringLiteral("SearchEngine"), 2);
    changed->addEntity(QStringLiteral("IndexInfo"))
        .addAttribute(QStringLiteral("data_url"), AttributeType::Date);
    EXPECT_FALSE(SqliteStore::open(other, changed, &error));
    EXPECT_EQ(error, QStringLiteral("IndexInfo.data_url is stored as string, the model makes it date"));

    EXPECT_FALSE(
        SqliteStore::open(dir.filePath(QStringLiteral("missing/dir/x.sqlite")), journalModel(), &error));
    SqliteStore::Options readOnly;
    readOnly.readOnly = true;
    EXPECT_FALSE(
        SqliteStore::open(dir.filePath(QStringLiteral("absent.sqlite")), journalModel(), readOnly, &error));

    // Only a store allowed to create makes a file, its owner's only; an empty file is what a
    // creation cut short leaves, so it becomes the store too.
    SqliteStore::Options existing;
    existing.create = false;
    const QString absent = dir.filePath(QStringLiteral("absent.tessivar"));
    EXPECT_FALSE(SqliteStore::open(absent, journalModel(), existing, &error));
    EXPECT_EQ(error, QStringLiteral("there is no such file"));
    EXPECT_FALSE(QFileInfo::exists(absent));
    const mode_t umask = ::umask(022);
    ASSERT_TRUE(SqliteStore::open(absent, journalModel()));
    ::umask(umask);
    struct stat st
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(absent).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QString empty = dir.filePath(QStringLiteral("empty.sqlite"));
    ASSERT_TRUE(QFile(empty).open(QIODevice::WriteOnly));
    EXPECT_FALSE(SqliteStore::open(empty, journalModel(), existing, &error));
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    EXPECT_TRUE(SqliteStore::open(empty, journalModel()));
}

TEST(SqliteStore, TheFileChangesOnlyWhenASaveCommits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diary.tessivar"));
    writeBase(path);
    const timespec saved = modificationTime(path);
    QThread::msleep(20);

    auto ctx = openContext(path);
    ASSERT_EQ(ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))->size(), 40);
    ASSERT_TRUE(ctx->save()); // nothing to save
    EXPECT_TRUE(sameTime(modificationTime(path), saved));
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("-wal")));

    // Someone else saves: the date moves, which is how an outside change is noticed before saving over it.
    {
        auto other = openContext(path);
        other->fetch(QStringLiteral("JournalEntry"), QStringLiteral("recid == 'R1'"))
            ->first()
            ->setValueForKey(QStringLiteral("comments"), QStringLiteral("outside"));
        ASSERT_TRUE(other->save());
    }
    const timespec outside = modificationTime(path);
    EXPECT_FALSE(sameTime(outside, saved));
    QThread::msleep(20);
    ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("recid == 'R2'"))
        ->first()
        ->setValueForKey(QStringLiteral("comments"), QStringLiteral("mine"));
    ASSERT_TRUE(ctx->save());
    EXPECT_FALSE(sameTime(modificationTime(path), outside));

    // A read-only store reads and never writes.
    SqliteStore::Options readOnly;
    readOnly.readOnly = true;
    const timespec before = modificationTime(path);
    auto reader = openContext(path, journalModel(), readOnly);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->fetch(QStringLiteral("JournalEntry"), QStringLiteral("comments == 'outside'"))->size(),
              1);
    addEntry(*reader, 999);
    tessivar::test::LogCapture log;
    EXPECT_FALSE(reader->save());
    EXPECT_TRUE(sameTime(modificationTime(path), before));
}

TEST(SqliteStore, ASaveFailingAtAnyWriteLeavesTheSavedState)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.tessivar"));
    writeBase(base);
    const auto saved = rawEntries(base);
    ASSERT_EQ(saved.size(), 40);

    // How many writes the whole save takes.
    SqliteStore::Options faulty;
    faulty.vfs = QString::fromLatin1(FaultVfs::name());
    const QString probe = dir.filePath(QStringLiteral("probe.tessivar"));
    ASSERT_TRUE(QFile::copy(base, probe));
    QMap<QString, qint64> expected;
    {
        auto ctx = openContext(probe, journalModel(), faulty);
        changeOnTop(*ctx);
        FaultVfs::reset();
        ASSERT_TRUE(ctx->save());
        expected = rawEntries(probe);
    }
    const int total = FaultVfs::writes();
    ASSERT_GT(total, 10);

    tessivar::test::LogCapture log;
    for (int n = 0; n < total; n += std::max(1, total / 40)) {
        SCOPED_TRACE(n);
        const QString path = dir.filePath(QStringLiteral("case%1.tessivar").arg(n));
        ASSERT_TRUE(QFile::copy(base, path));
        auto ctx = openContext(path, journalModel(), faulty);
        changeOnTop(*ctx);
        FaultVfs::failWriteNumber(n);
        QString error;
        EXPECT_FALSE(ctx->save(&error));
        EXPECT_FALSE(error.isEmpty());
        FaultVfs::reset();
        EXPECT_EQ(rawEntries(path), saved); // the file as it was
        EXPECT_TRUE(ctx->hasChanges());     // and the changes still to save
        EXPECT_TRUE(ctx->save());
        EXPECT_EQ(rawEntries(path), expected);
    }
}

TEST(SqliteStore, AFileSizeLimitMidSaveLeavesTheSavedState)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Diary.tessivar"));
    writeBase(path);
    const auto saved = rawEntries(path);
    auto ctx = openContext(path);
    changeOnTop(*ctx);

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = rlim_t(QFile(path).size() + 16 * 1024);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    tessivar::test::LogCapture log;
    const bool ok = ctx->save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    EXPECT_FALSE(ok);
    EXPECT_EQ(rawEntries(path), saved);
    EXPECT_TRUE(ctx->save());
    EXPECT_EQ(rawEntries(path).size(), 40 - 14 + 300);
}

// Run in a child process by the test below: saves on top of the store and is killed at a given write.
TEST(SqliteStore, DISABLED_ChildSavesUntilKilled)
{
    const QString path = qEnvironmentVariable("STORE_TEST_PATH");
    SqliteStore::Options faulty;
    faulty.vfs = QString::fromLatin1(FaultVfs::name());
    auto ctx = openContext(path, journalModel(), faulty);
    ASSERT_TRUE(ctx);
    changeOnTop(*ctx);
    FaultVfs::killAtWriteNumber(qEnvironmentVariable("STORE_TEST_KILL_AT").toInt());
    (void)ctx->save();
}

TEST(SqliteStore, AProcessKilledMidSaveLeavesTheSavedState)
{
    QTemporaryDir dir;
    const QString base = dir.filePath(QStringLiteral("base.tessivar"));
    writeBase(base);
    const auto saved = rawEntries(base);
    for (int n : {0, 3, 9, 20, 45}) {
        SCOPED_TRACE(n);
        const QString path = dir.filePath(QStringLiteral("killed%1.tessivar").arg(n));
        ASSERT_TRUE(QFile::copy(base, path));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STORE_TEST_PATH"), path);
        env.insert(QStringLiteral("STORE_TEST_KILL_AT"), QString::number(n));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=SqliteStore.DISABLED_ChildSavesUntilKilled")});
        ASSERT_TRUE(child.waitForFinished(60000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        // The next opener rolls the interrupted transaction back, also one that reads it whole.
        SqliteStore::Options opener;
        opener.create = false;
        opener.readWhole = true;
        auto ctx = openContext(path, journalModel(), opener);
        ASSERT_TRUE(ctx);
        EXPECT_EQ(ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))->size(), 40);
        ctx.reset();
        EXPECT_EQ(rawEntries(path), saved);
    }
}
