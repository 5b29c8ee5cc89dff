#include "platform/scripting/ProcessInfo.h"

#include "support/ProcessTesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

using namespace platform;

namespace {

QList<qint64> waitForChildren(qint64 pid)
{
    QElapsedTimer timer;
    timer.start();
    QList<qint64> children;
    while ((children = childProcesses(pid)).isEmpty() && timer.elapsed() < 5000)
        QThread::msleep(20);
    return children;
}

} // namespace

TEST(ProcessInfo, ReadsAChildProcess)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).canonicalPath() + QStringLiteral("/with space");
    ASSERT_TRUE(QDir().mkpath(folder));
    QProcess child;
    child.setWorkingDirectory(folder);
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(child.waitForStarted());
    tessivar::test::waitForCommandLine(child);

    const std::optional<ProcessInfo> info = readProcessInfo(child.processId());
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pid, child.processId());
    // The launcher puts the full path first.
    ASSERT_EQ(info->commandLine.size(), 2);
    EXPECT_TRUE(info->commandLine[0].endsWith(QStringLiteral("sleep"))) << qPrintable(info->commandLine[0]);
    EXPECT_EQ(info->commandLine[1], QStringLiteral("30"));
    EXPECT_EQ(info->workingFolder, folder);
    EXPECT_TRUE(info->executable.endsWith(QStringLiteral("/sleep"))) << qPrintable(info->executable);
    EXPECT_TRUE(info->children.isEmpty());

    // This test is the child's parent.
    EXPECT_TRUE(childProcesses(getpid()).contains(child.processId()));
    EXPECT_FALSE(readProcessInfo(0));
    EXPECT_FALSE(readProcessInfo(-1));
}

TEST(ProcessInfo, SeesGrandchildrenThroughTheirParent)
{
    QTemporaryDir dir;
    QProcess shell;
    shell.setWorkingDirectory(dir.path());
    // "; :" keeps the shell from replacing itself with sleep.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cd /tmp && sleep 31; :")});
    ASSERT_TRUE(shell.waitForStarted());

    const QList<qint64> children = waitForChildren(shell.processId());
    ASSERT_EQ(children.size(), 1);
    // The forked shell shows its own command line until it has exec'd sleep.
    std::optional<ProcessInfo> sleeper = readProcessInfo(children[0]);
    for (int i = 0; i < 200 && sleeper && sleeper->commandLine.value(0) != QStringLiteral("sleep"); ++i) {
        QThread::msleep(10);
        sleeper = readProcessInfo(children[0]);
    }
    ASSERT_TRUE(sleeper);
    EXPECT_EQ(sleeper->commandLine, (QStringList{QStringLiteral("sleep"), QStringLiteral("31")}));
    EXPECT_EQ(sleeper->workingFolder, QStringLiteral("/tmp"));
    EXPECT_EQ(readProcessInfo(shell.processId())->children, children);
    shell.kill();
    shell.waitForFinished();
    ::kill(pid_t(children[0]), SIGKILL);
}
