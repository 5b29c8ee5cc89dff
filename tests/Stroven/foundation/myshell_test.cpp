#include "Stroven/foundation/myshell.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(Shell, OutputTable)
{
    const struct
    {
        QString command;
        std::optional<QString> output;
    } cases[] = {
        {s("echo hello"), s("hello")},
        {s("printf 'a\\n\\n'"), s("a\n")},
        {s("printf 'no newline'"), s("no newline")},
        {s("true"), s("")},
        {s("echo printed; exit 3"), std::nullopt},
        {s("kill -9 $$"), std::nullopt},
        {s("printf 'bad \\377 utf'"), std::nullopt},
        {s("printf '\\303\\251t\\303\\251'"), s("\u00e9t\u00e9")},
        {s("no_such_command_zz 2>/dev/null"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval_shell(c.command), c.output) << c.command.toStdString();
    // Silence is the empty text for eval_shell but nil for pipe_shell.
    EXPECT_EQ(pipe_shell(s("ignored"), s("true")), std::nullopt);
}

TEST(Shell, RunsTheKornShell)
{
    if (!QFile::exists(s("/bin/ksh")))
        GTEST_SKIP() << "no /bin/ksh";
    const std::optional<QString> version = eval_shell(s("echo ${.sh.version}"));
    ASSERT_TRUE(version);
    EXPECT_FALSE(version->isEmpty());
}

TEST(Shell, AScriptPathRunsAsAScript)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(s("script with blank.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("echo \"ran $0 with $#\"\n"); // not executable: the shell reads it
    file.close();
    EXPECT_EQ(eval_shell(script), QString(s("ran ") + script + s(" with 0")));
}

TEST(Shell, LargeDataFlowsBothWaysWithoutDeadlock)
{
    const QByteArray megabyte(1 << 20, 'x');
    QByteArray lines;
    for (int i = 0; i < 1 << 16; ++i)
        lines += "line of text " + QByteArray::number(i) + '\n';
    EXPECT_EQ(pipe_shell(QString::fromLatin1(megabyte), s("cat")), QString::fromLatin1(megabyte));
    // Prints as it reads: its output pipe fills long before its input has all been written.
    EXPECT_EQ(pipe_shell(QString::fromLatin1(lines), s("cat; echo end"))->size(), lines.size() + 3);
    EXPECT_EQ(eval_shell(s("head -c 1048576 /dev/zero | tr '\\000' x"))->size(), 1 << 20);
    // A command that reads nothing does not break the writer.
    EXPECT_EQ(pipe_shell(QString::fromLatin1(megabyte), s("echo early")), s("early"));
    EXPECT_EQ(pipe_shell(s("abc"), s("cat")), s("abc"));
}

TEST(Shell, BackgroundCommandRunsOnAndCleansUp)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(s("done"));
    QPointer<QProcess> process = eval_shell_bg(QString(s("yes | head -c 1000000; : > '") + marker + s("'")));
    ASSERT_TRUE(process);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(marker) && process.isNull(); }, 10000));
}
