#include "Tessivar/journal/ChangeMonitor.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/fanotify.h>
#include <unistd.h>

using tessivar::ChangeMonitor;

namespace {

TEST(ChangeMonitor, ToolOutputBecomesPathsOncePerLine)
{
    struct Row
    {
        const char* what;
        QList<QByteArray> chunks;
        QList<const char*> expected;
    };
    const QList<Row> rows{
        {"duplicate", {"/a\n/b\n/a\n"}, {"/a", "/b"}},
        {"split path", {"/x/y", "z\n"}, {"/x/yz"}},
        {"last line without a line feed", {"/a\n/b"}, {"/a"}},
        {"empty lines", {"\n\n/a\n\n"}, {"/a"}},
        {"invalid UTF-8", {"/\xff\xfe\n/ok\n"}, {"/ok"}},
        {"over-long line", {"/" + QByteArray(3000, 'a'), QByteArray(2000, 'b') + "\n/next\n"}, {"/next"}},
    };
    for (const Row& row : rows) {
        ChangeMonitor monitor;
        for (const QByteArray& chunk : row.chunks)
            monitor.handleNewData(chunk);
        QStringList expected;
        for (const char* path : row.expected)
            expected.append(QString::fromUtf8(path));
        EXPECT_EQ(monitor.changedFiles(), expected) << row.what;
    }
}

class ChangeMonitorToolTest : public ::testing::Test
{
protected:
    void useFakeTool(const QByteArray& script)
    {
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("MacOS"))));
        QFile tool(dir.filePath(QStringLiteral("MacOS/FSEventHelper")));
        ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
        tool.write("#!/bin/sh\n" + script);
        tool.close();
        tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        stroven::GlobalEnv::setValue(QStringLiteral("APP_CONTENTS"), dir.path());
    }

    QTemporaryDir dir;
};

TEST_F(ChangeMonitorToolTest, AMissingToolIsLoggedAndAnswersFalse)
{
    tessivar::test::LogCapture log;
    stroven::GlobalEnv::setValue(QStringLiteral("APP_CONTENTS"), dir.path());
    ChangeMonitor monitor;
    EXPECT_FALSE(monitor.startMonitoringPIDWithName(getpid(), QStringLiteral("App")));
    EXPECT_FALSE(monitor.isMonitoring());
    EXPECT_TRUE(log.contains(QStringLiteral("monitoring tool missing")));
}

TEST_F(ChangeMonitorToolTest, TheToolIsGivenThePidAndEndsWithTheMonitor)
{
    const QString pidFile = dir.filePath(QStringLiteral("tool.pid"));
    useFakeTool("echo $$ > '" + pidFile.toUtf8() + "'\necho \"/p/$1\"\necho \"/p/$1\"\nexec sleep 30\n");
    qint64 toolPid = 0;
    {
        ChangeMonitor monitor;
        ASSERT_TRUE(monitor.startMonitoringPIDWithName(4242, QStringLiteral("App")));
        EXPECT_EQ(monitor.appName(), QStringLiteral("App"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !monitor.changedFiles().isEmpty(); }, 5000));
        EXPECT_EQ(monitor.changedFiles(), QStringList{QStringLiteral("/p/4242")});
        QFile f(pidFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        toolPid = f.readAll().trimmed().toLongLong();
        ASSERT_GT(toolPid, 0);

        // A restart forgets what the first run collected.
        ASSERT_TRUE(monitor.startMonitoringPIDWithName(7, QStringLiteral("Other")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return monitor.changedFiles() == QStringList{QStringLiteral("/p/7")}; }, 5000));
        EXPECT_NE(::kill(pid_t(toolPid), 0), 0) << "the first tool still runs";
        QFile again(pidFile);
        ASSERT_TRUE(again.open(QIODevice::ReadOnly));
        toolPid = again.readAll().trimmed().toLongLong();
    }
    EXPECT_NE(::kill(pid_t(toolPid), 0), 0) << "the tool outlived its monitor";
}

// The real tool, watching a child that writes A, B and A again while this process writes C.
QStringList watchRealTool(const QTemporaryDir& dir, const QString& script)
{
    QProcess child;
    child.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    if (!child.waitForStarted(5000))
        return {QStringLiteral("(child did not start)")};
    ChangeMonitor monitor;
    if (!monitor.startMonitoringPIDWithName(child.processId(), QStringLiteral("sh")))
        return {QStringLiteral("(tool did not start)")};
    QTest::qWait(300);
    QFile other(dir.filePath(QStringLiteral("C")));
    if (other.open(QIODevice::WriteOnly))
        other.write("c");
    other.close();
    if (!QTest::qWaitFor([&] { return !monitor.isMonitoring(); }, 20000))
        return {QStringLiteral("(the tool did not end with the child)")};
    return monitor.changedFiles();
}

TEST_F(ChangeMonitorToolTest, TheRealToolReportsWhatTheProcessWroteOnce)
{
    const int probe = fanotify_init(FAN_CLASS_NOTIF, O_RDONLY);
    if (probe < 0)
        GTEST_SKIP() << "fanotify is not available to this user: " << strerror(errno);
    const int marked = fanotify_mark(probe, FAN_MARK_ADD | FAN_MARK_FILESYSTEM, FAN_MODIFY, AT_FDCWD,
                                     dir.path().toLocal8Bit().constData());
    ::close(probe);
    if (marked != 0)
        GTEST_SKIP() << "file-system marks are refused here: " << strerror(errno);
    const QString a = dir.filePath(QStringLiteral("A")), b = dir.filePath(QStringLiteral("B"));
    const QStringList changed = watchRealTool(
        dir, QStringLiteral("sleep 1; echo 1 > '%1'; echo 2 > '%2'; echo 3 >> '%1'; sleep 1").arg(a, b));
    EXPECT_EQ(changed, (QStringList{a, b}));
}

TEST_F(ChangeMonitorToolTest, ThePollingToolReportsAFileHeldOpenAndWritten)
{
    qputenv("TESSIVAR_FSEVENT_BACKEND", "poll");
    const QString held = dir.filePath(QStringLiteral("held"));
    const QStringList changed =
        watchRealTool(dir, QStringLiteral("exec 3>'%1'; sleep 1; echo x >&3; echo y >&3; sleep 1").arg(held));
    EXPECT_EQ(changed, QStringList{held});
}

} // namespace
