#include "platform/scripting/Workflow.h"

#include "platform/values/Values.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace platform;
using namespace std::chrono_literals;

namespace {

const QString kFileList = QStringLiteral("FILE_LIST");

// Copies the fixture workflow to `path`, executable unless told otherwise.
void installFixture(const QString& path, bool executable = true)
{
    const QString fixture = QStringLiteral(TESSIVAR_FIXTURES "/scripting/echo-files.sh");
    ASSERT_TRUE(QFile::copy(fixture, path)) << qPrintable(path);
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
}

QVariantMap fileList(const QVariant& files)
{
    return {{kFileList, files}, {QStringLiteral("OTHER"), QStringLiteral("ignored")}};
}

} // namespace

TEST(Workflow, AnswersTheOutputLinesAsFileList)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Echo.workflow"));
    installFixture(path);
    const Workflow workflow(path);
    EXPECT_EQ(workflow.executable(), path);

    struct Case {
        const char* what;
        QVariant argument;
        QVariantList lines;
    } cases[] = {
        {"texts pass as they are, never through a shell",
         fileList(QVariantList{QStringLiteral("/a b/c.txt"), QStringLiteral("x;y"), QStringLiteral("$HOME"),
                               QStringLiteral("-n")}),
         {QStringLiteral("got:/a b/c.txt"), QStringLiteral("got:x;y"), QStringLiteral("got:$HOME"), QStringLiteral("got:-n")}},
        {"one text is one argument", fileList(QStringLiteral("/one file")), {QStringLiteral("got:/one file")}},
        {"file URLs give their paths, numbers their text",
         fileList(QVariantList{QUrl::fromLocalFile(QStringLiteral("/u r l")), 7, QVariantMap()}),
         {QStringLiteral("got:/u r l"), QStringLiteral("got:7")}},
    };
    for (const auto& c : cases) {
        ScriptError error;
        EXPECT_EQ(workflow.run(c.argument, &error), QVariant(QVariantMap{{kFileList, c.lines}})) << c.what;
        EXPECT_FALSE(error.isError()) << c.what;
    }
}

TEST(Workflow, EmptyOutputAnswersNil)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Echo.workflow"));
    installFixture(path);
    const Workflow workflow(path);
    // No FILE_LIST: no arguments, no output.
    EXPECT_TRUE(isNil(workflow.run(QVariantMap{{QStringLiteral("OTHER"), 1}})));
    EXPECT_TRUE(isNil(workflow.run(QVariant())));
    EXPECT_TRUE(isNil(workflow.run(fileList(QVariantList()))));
}

TEST(Workflow, FolderRunsItsRunProgram)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("Folder.workflow"));
    ASSERT_TRUE(QDir().mkdir(folder));
    installFixture(folder + QStringLiteral("/run"));
    // Listed folders carry a trailing slash.
    const Workflow workflow(folder + u'/');
    EXPECT_EQ(workflow.executable(), folder + QStringLiteral("/run"));
    EXPECT_EQ(workflow.run(fileList(QStringLiteral("f"))),
              QVariant(QVariantMap{{kFileList, QVariantList{QStringLiteral("got:f")}}}));
}

TEST(Workflow, WhatCannotRunAnswersNil)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("Plain.workflow"));
    installFixture(plain, false);
    const QString emptyFolder = dir.filePath(QStringLiteral("Empty.workflow"));
    ASSERT_TRUE(QDir().mkdir(emptyFolder));
    for (const QString& path : {plain, emptyFolder, dir.filePath(QStringLiteral("Missing.workflow"))}) {
        const Workflow workflow(path);
        EXPECT_TRUE(workflow.executable().isEmpty()) << qPrintable(path);
        ScriptError error;
        EXPECT_TRUE(isNil(workflow.run(fileList(QStringLiteral("f")), &error))) << qPrintable(path);
        EXPECT_TRUE(error.isError());
    }
}

TEST(Workflow, IsKilledWhenTheBudgetRunsOut)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Echo.workflow"));
    installFixture(path);
    ScriptOptions options;
    options.budget = 300ms;
    const Workflow workflow(path, options);
    QElapsedTimer timer;
    timer.start();
    ScriptError error;
    // It has printed a line before it hangs; a call out of time still answers nothing.
    EXPECT_TRUE(isNil(workflow.run(fileList(QVariantList{QStringLiteral("first"), QStringLiteral("--hang")}), &error)));
    EXPECT_EQ(error.number, ScriptError::TimedOut);
    EXPECT_LT(timer.elapsed(), 5000);
}
