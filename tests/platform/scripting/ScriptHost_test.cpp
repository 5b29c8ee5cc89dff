// The `host` object as scripts see it.
#include "platform/scripting/Script.h"

#include "platform/scripting/DescriptorConversion.h"
#include "platform/scripting/DescriptorTesting.h"
#include "platform/scripting/ProcessInfo.h"
#include "platform/values/Values.h"

#include "support/ProcessTesting.h"
#include "support/SqliteTesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

// Calls handler `name` of a script with text arguments and answers the result as our value.
QVariant callWith(Script& script, const char* name, const QStringList& args = {}, ScriptError* error = nullptr)
{
    Descriptor list = Descriptor::list();
    for (const QString& a : args)
        list.insertDescriptorAtIndex(Descriptor::text(a), 0);
    return valueFromDescriptor(script.executeAppleEvent(subroutineEvent(QString::fromUtf8(name), list), error));
}

// Runs one expression of `host` inside a handler and answers its JSON text.
QString hostJson(const QString& expression, const ScriptOptions& options = ScriptOptions())
{
    Script script(QString(QStringLiteral("function probe() { return JSON.stringify(") + expression + QStringLiteral("); }")),
                  QString(), options);
    return callWith(script, "probe").toString();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(ScriptHost, FrontWindowComesFromTheProviderWithItsProcess)
{
    QTemporaryDir dir;
    const QString cwd = QDir(dir.path()).canonicalPath();
    QProcess editor;
    editor.setWorkingDirectory(cwd);
    editor.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 30; :"), QStringLiteral("editor"),
                                        QStringLiteral("notes.txt")});
    ASSERT_TRUE(editor.waitForStarted());
    tessivar::test::waitForCommandLine(editor);

    auto provider = std::make_shared<FakeFrontWindowInfoProvider>();
    FrontWindowInfo window;
    window.title = QStringLiteral("notes.txt - Editor");
    window.pid = editor.processId();
    window.windowId = 0x2400007;
    window.wmClass = QStringLiteral("Editor");
    window.wmInstance = QStringLiteral("editor --profile x");
    window.properties = {{QStringLiteral("_GTK_APPLICATION_ID"), QStringLiteral("org.example.Editor")}};
    provider->setFrontWindow(window);
    ScriptOptions options;
    options.frontWindow = provider;

    Script script(QStringLiteral(
                      "function front() {"
                      "  var w = host.frontWindow();"
                      "  return { TITLE: w.title, PID: w.pid, WID: w.windowId, CLASS: w.wmClass, INSTANCE: w.wmInstance,"
                      "           APP_ID: w.properties._GTK_APPLICATION_ID, ARGS: w.commandLine, CWD: w.cwd,"
                      "           EXE: w.executable, CHILDREN: w.children.length };"
                      "}"
                      "function title() { return host.frontWindow().title; }"),
                  QString(), options);
    const QVariantMap front = callWith(script, "front").toMap();
    EXPECT_EQ(front.value(QStringLiteral("TITLE")), window.title);
    EXPECT_EQ(front.value(QStringLiteral("PID")).toLongLong(), editor.processId());
    EXPECT_EQ(front.value(QStringLiteral("WID")).toLongLong(), 0x2400007);
    EXPECT_EQ(front.value(QStringLiteral("CLASS")), QStringLiteral("Editor"));
    EXPECT_EQ(front.value(QStringLiteral("INSTANCE")), window.wmInstance);
    EXPECT_EQ(front.value(QStringLiteral("APP_ID")), QStringLiteral("org.example.Editor"));
    // The program's own name comes first, as the launcher wrote it.
    EXPECT_EQ(front.value(QStringLiteral("ARGS")).toList().mid(1),
              (QVariantList{QStringLiteral("-c"), QStringLiteral("sleep 30; :"), QStringLiteral("editor"),
                            QStringLiteral("notes.txt")}));
    EXPECT_EQ(front.value(QStringLiteral("CWD")), cwd);
    EXPECT_FALSE(front.value(QStringLiteral("EXE")).toString().isEmpty());

    // Each request reads the window afresh.
    window.title = QStringLiteral("other.txt - Editor");
    provider->setFrontWindow(window);
    EXPECT_EQ(callWith(script, "title"), window.title);
    EXPECT_EQ(provider->requests(), 2);
    for (qint64 child : childProcesses(editor.processId()))
        ::kill(pid_t(child), SIGKILL);

    // No window, and no provider at all, give null.
    provider->setFrontWindow(std::nullopt);
    EXPECT_EQ(hostJson(QStringLiteral("host.frontWindow()"), options), QStringLiteral("null"));
    setFrontWindowInfoProvider(nullptr);
    EXPECT_EQ(hostJson(QStringLiteral("host.frontWindow()")), QStringLiteral("null"));
    // The process-wide provider is the default.
    setFrontWindowInfoProvider(provider);
    provider->setFrontWindow(window);
    EXPECT_EQ(hostJson(QStringLiteral("host.frontWindow().title")), QStringLiteral("\"other.txt - Editor\""));
}

TEST(ScriptHost, ChildProcessesOfAProcess)
{
    QTemporaryDir dir;
    const QString cwd = QDir(dir.path()).canonicalPath();
    QProcess terminal;
    terminal.setWorkingDirectory(cwd);
    terminal.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("sleep 32; :")});
    ASSERT_TRUE(terminal.waitForStarted());
    tessivar::test::waitForCommandLine(terminal);
    QElapsedTimer timer;
    timer.start();
    while (childProcesses(terminal.processId()).isEmpty() && timer.elapsed() < 5000)
        QThread::msleep(20);

    const QString pid = QString::number(terminal.processId());
    EXPECT_EQ(hostJson(QString(QStringLiteral("host.children(") + pid + QStringLiteral(").map(function (c) {"
                                                                                        " return [c.commandLine, c.cwd]; })"))),
              QString(QStringLiteral("[[[\"sleep\",\"32\"],\"") + cwd + QStringLiteral("\"]]")));
    EXPECT_EQ(hostJson(QString(QStringLiteral("host.process(") + pid + QStringLiteral(").commandLine.slice(1)"))),
              QStringLiteral("[\"-c\",\"sleep 32; :\"]"));
    EXPECT_EQ(hostJson(QStringLiteral("host.process(999999999)")), QStringLiteral("null"));
    for (qint64 child : childProcesses(terminal.processId()))
        ::kill(pid_t(child), SIGKILL);
}

TEST(ScriptHost, FolderListingIsInByteOrder)
{
    QTemporaryDir dir;
    for (const char* name : {"b", "B", "a", "_x", ".hidden", "\xc3\xa9", "Z1", "z", "10", "9"})
        writeFile(dir.filePath(QString::fromUtf8(name)), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    EXPECT_EQ(hostJson(QString(QStringLiteral("host.listFolder('") + dir.path() + QStringLiteral("')"))),
              QString::fromUtf8("[\".hidden\",\"10\",\"9\",\"B\",\"Z1\",\"_x\",\"a\",\"b\",\"sub\",\"z\",\"\xc3\xa9\"]"));
    // Not a folder, or not an absolute path.
    EXPECT_EQ(hostJson(QString(QStringLiteral("host.listFolder('") + dir.filePath(QStringLiteral("a")) + QStringLiteral("')"))),
              QStringLiteral("null"));
    EXPECT_EQ(hostJson(QStringLiteral("host.listFolder('.')")), QStringLiteral("null"));
    EXPECT_EQ(hostJson(QString(QStringLiteral("host.stat('") + dir.filePath(QStringLiteral("sub")) + QStringLiteral("').type"))),
              QStringLiteral("\"folder\""));
}

TEST(ScriptHost, ReadsOnlySmallRegularFiles)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("small")), "h\xc3\xa9llo");
    writeFile(dir.filePath(QStringLiteral("big")), QByteArray(17, 'x'));
    writeFile(dir.filePath(QStringLiteral("exact")), QByteArray(16, 'y'));
    ScriptOptions options;
    options.maxFileBytes = 16;
    const auto read = [&](const QString& path) {
        return hostJson(QString(QStringLiteral("host.readFile('") + path + QStringLiteral("')")), options);
    };
    EXPECT_EQ(read(dir.filePath(QStringLiteral("small"))), QString::fromUtf8("\"h\xc3\xa9llo\""));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("exact"))), QString(u'"' + QString(16, u'y') + u'"'));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("big"))), QStringLiteral("null"));
    EXPECT_EQ(read(QStringLiteral("/dev/zero")), QStringLiteral("null"));
    EXPECT_EQ(read(dir.path()), QStringLiteral("null"));
    EXPECT_EQ(read(QStringLiteral("small")), QStringLiteral("null"));
    EXPECT_EQ(read(dir.filePath(QStringLiteral("missing"))), QStringLiteral("null"));
}

TEST(ScriptHost, RunsProgramsWithAnArgumentList)
{
    // Arguments reach the program as they are: nothing is expanded or split.
    EXPECT_EQ(hostJson(QStringLiteral("host.run('printf', ['%s|', 'a b', '$HOME', '; echo no'])")),
              QStringLiteral("\"a b|$HOME|; echo no|\""));
    EXPECT_EQ(hostJson(QStringLiteral("host.run('/nonexistent/program', [])")), QStringLiteral("null"));
    // A failing program still answers its output.
    EXPECT_EQ(hostJson(QStringLiteral("host.run('sh', ['-c', 'echo out; exit 3'])")), QStringLiteral("\"out\\n\""));
}

TEST(ScriptHost, ProgramIsKilledWhenTheBudgetRunsOut)
{
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    ScriptOptions options;
    options.budget = 500ms;
    // The script would go on after the program, but the call has no time left and answers nothing.
    Script script(QString(QStringLiteral("function slow() {"
                                         "  var out = host.run('sh', ['-c', 'sleep 30 & echo $! > ") +
                          pidFile + QStringLiteral("; wait']);"
                                                   "  return { OUT: out, AFTER: host.readFile('/etc/hostname') };"
                                                   "}")),
                  QString(), options);
    QElapsedTimer timer;
    timer.start();
    ScriptError error;
    EXPECT_TRUE(isNil(callWith(script, "slow", {}, &error)));
    EXPECT_EQ(error.number, ScriptError::TimedOut);
    EXPECT_LT(timer.elapsed(), 5000);

    // The program's own children went with it.
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const qint64 sleeper = f.readAll().trimmed().toLongLong();
    ASSERT_GT(sleeper, 0);
    timer.restart();
    auto alive = [&] {
        QFile stat(QString(QStringLiteral("/proc/") + QString::number(sleeper) + QStringLiteral("/stat")));
        // A zombie waiting for its reaper counts as gone.
        return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
    };
    while (alive() && timer.elapsed() < 3000)
        QThread::msleep(20);
    EXPECT_FALSE(alive());
}

TEST(ScriptHost, CallsTheSessionBus)
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus";
    EXPECT_EQ(hostJson(QStringLiteral("host.dbus('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',"
                                      " 'NameHasOwner', ['org.freedesktop.DBus'])")),
              QStringLiteral("[true]"));
    // Structured replies become plain values: ListNames answers an array of texts.
    EXPECT_EQ(hostJson(QStringLiteral("host.dbus('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',"
                                      " 'ListNames', [])[0].indexOf('org.freedesktop.DBus') >= 0")),
              QStringLiteral("true"));
    EXPECT_EQ(hostJson(QStringLiteral("host.dbus('org.example.Nobody', '/', 'org.example.Nobody', 'Hello', [])")),
              QStringLiteral("null"));
}

TEST(ScriptHost, HostCannotBeReplacedOrReachedThrough)
{
    // The wrapper is frozen and hides the object behind it.
    EXPECT_EQ(hostJson(QStringLiteral("(function () { host.run = 1; return [typeof host.run, typeof host.deleteLater,"
                                      " Object.isFrozen(host), typeof host.home]; })()")),
              QStringLiteral("[\"function\",\"undefined\",true,\"string\"]"));
}

TEST(ScriptHost, AsksOnlyAPrivateCopyOfADatabaseAndOnlyToRead)
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("history.db"));
    const auto ask = [&](const QString& path, const char* sql, const char* params = "[]") {
        return hostJson(QString(QStringLiteral("host.queryDatabaseCopy('") + path + QStringLiteral("', \"") +
                                QString::fromUtf8(sql) + QStringLiteral("\", ") + QString::fromUtf8(params) +
                                QStringLiteral(")")));
    };
    {
        tessivar::test::SqliteFile f(db);
        f.run("CREATE TABLE t(a TEXT, b INTEGER, c REAL, d BLOB); INSERT INTO t VALUES ('x', 1, 0.5, x'00'), "
              "('y', 2, NULL, NULL)");
    }
    const QByteArray original = tessivar::test::fileBytes(db);
    EXPECT_EQ(ask(db, "SELECT a, b, c, d FROM t WHERE b >= ? ORDER BY b", "[1]"),
              QStringLiteral("[[\"x\",1,0.5,null],[\"y\",2,null,null]]"));
    EXPECT_EQ(ask(db, "SELECT a FROM t WHERE a = ?", "['y']"), QStringLiteral("[[\"y\"]]"));

    // Nothing that would change the copy, reach another file or run two statements.
    for (const char* sql : {"DELETE FROM t", "INSERT INTO t(a) VALUES ('z')", "CREATE TABLE u(x)",
                            "ATTACH DATABASE '/tmp/other.db' AS o", "PRAGMA user_version = 5",
                            "SELECT 1; DELETE FROM t", "SELECT a FROM t WHERE b = ?", "SELECT missing FROM t"})
        EXPECT_EQ(ask(db, sql), QStringLiteral("null")) << sql;
    EXPECT_EQ(tessivar::test::fileBytes(db), original);

    // Missing, empty, not SQLite, not absolute.
    writeFile(dir.filePath(QStringLiteral("empty.db")), "");
    writeFile(dir.filePath(QStringLiteral("text.db")), QByteArray("not a database\n").repeated(300));
    for (const QString& path : {dir.filePath(QStringLiteral("missing.db")), dir.filePath(QStringLiteral("empty.db")),
                                dir.filePath(QStringLiteral("text.db")), QStringLiteral("history.db")})
        EXPECT_EQ(ask(path, "SELECT a FROM t"), QStringLiteral("null")) << qPrintable(path);

    // Held the way a browser holds it: an exclusive lock and a change not yet committed. The file
    // itself cannot be read; its copy can, with what was committed.
    {
        tessivar::test::SqliteFile browser(db);
        browser.run("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO t(a, b) VALUES ('uncommitted', 3)");
        tessivar::test::SqliteFile reader(db);
        EXPECT_FALSE(reader.exec("SELECT count(*) FROM t"));
        EXPECT_EQ(reader.error(), QStringLiteral("database is locked"));
        EXPECT_EQ(ask(db, "SELECT count(*) FROM t"), QStringLiteral("[[2]]"));
    }

    // The copy is made again only when the file's size or date changes.
    EXPECT_EQ(ask(db, "SELECT a FROM t ORDER BY a"), QStringLiteral("[[\"x\"],[\"y\"]]"));
    struct stat before
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(db).constData(), &before), 0);
    {
        tessivar::test::SqliteFile f(db);
        f.run("UPDATE t SET a = 'z' WHERE a = 'y'");
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(db).constData(), times, 0), 0);
    EXPECT_EQ(ask(db, "SELECT a FROM t ORDER BY a"), QStringLiteral("[[\"x\"],[\"y\"]]"));
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(db).constData(), nullptr, 0), 0);
    EXPECT_EQ(ask(db, "SELECT a FROM t ORDER BY a"), QStringLiteral("[[\"x\"],[\"z\"]]"));

    // What only the write-ahead log holds yet is in the copy.
    const QString wal = dir.filePath(QStringLiteral("places.db"));
    tessivar::test::SqliteFile writer(wal);
    writer.run("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; CREATE TABLE p(u TEXT); "
               "INSERT INTO p VALUES ('logged')");
    EXPECT_TRUE(QFileInfo::exists(wal + QStringLiteral("-wal")));
    EXPECT_EQ(ask(wal, "SELECT u FROM p"), QStringLiteral("[[\"logged\"]]"));
}
