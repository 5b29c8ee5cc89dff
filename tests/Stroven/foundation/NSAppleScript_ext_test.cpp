#include "Stroven/foundation/NSAppleScript_ext.h"

#include "platform/values/Values.h"

#include <gtest/gtest.h>

using namespace stroven::NSAppleScript_ext;
using platform::ScriptError;

namespace {

platform::Script probe()
{
    return platform::Script(QStringLiteral("function kind(n) { return n === 2 ? 'integer 2' : typeof n + ' ' + n; }"
                                           "function count() { return arguments.length; }"
                                           "function real() { return 2.5; }"
                                           "function half(n) { return n / 2; }"));
}

} // namespace

TEST(NSAppleScript_ext, ArgumentsAndResultsGoThroughTheTables)
{
    platform::Script script = probe();
    // A real reaches the script as its integer, and a real result converts to nil.
    EXPECT_EQ(executeSubroutineWithArgs(script, QStringLiteral("kind"), {2.7}), QStringLiteral("integer 2"));
    EXPECT_TRUE(platform::isNil(executeSubroutineWithArgs(script, QStringLiteral("real"), {})));
    EXPECT_TRUE(platform::isNil(executeSubroutineWithArgs(script, QStringLiteral("half"), {5})));
    EXPECT_EQ(executeSubroutineWithArgs(script, QStringLiteral("half"), {6}), 3);
    // The arguments stop at the first nil; values without a descriptor are left out.
    EXPECT_EQ(executeSubroutineWithArgs(script, QStringLiteral("count"), {QVariant(), 5}), 0);
    EXPECT_EQ(executeSubroutineWithArgs(script, QStringLiteral("count"), {1, 2, QVariant(), 3}), 2);
    EXPECT_EQ(executeSubroutineWithArgs(script, QStringLiteral("COUNT"), {1, QByteArray("x"), 2}), 2);
}

TEST(NSAppleScript_ext, ErrorsComeBackOnlyThroughTheErrorForm)
{
    platform::Script script = probe();
    EXPECT_TRUE(platform::isNil(executeSubroutineWithArgs(script, QStringLiteral("undefined_handler"), {1})));
    ScriptError error;
    EXPECT_TRUE(platform::isNil(executeSubroutineErrorWithArgs(script, QStringLiteral("undefined_handler"), &error, {1})));
    EXPECT_EQ(error.number, ScriptError::HandlerNotFound);
    EXPECT_EQ(executeSubroutineErrorWithArgs(script, QStringLiteral("kind"), &error, {2}), QStringLiteral("integer 2"));
    EXPECT_FALSE(error.isError());
}

TEST(NSAppleScript_ext, PluginFileWithARecord)
{
    ScriptError error;
    std::unique_ptr<platform::Script> script =
        initWithContentsOfFileError(QStringLiteral(TESSIVAR_FIXTURES "/scripting/Recorder.js"), &error);
    ASSERT_TRUE(script);
    const QVariantMap info{{QStringLiteral("FOLDER"), QStringLiteral("/home/u")}, {QStringLiteral("NAME"), QStringLiteral("a.txt")},
                           {QStringLiteral("APP"), QStringLiteral("Editor")}, {QStringLiteral("INDEX"), 1.6}};
    EXPECT_EQ(executeSubroutineWithArgs(*script, QStringLiteral("current_path"), {info}),
              QVariant(QVariantMap{{QStringLiteral("CURRENT_PATH"), QStringLiteral("/home/u/a.txt")},
                                   {QStringLiteral("APP_NAME"), QStringLiteral("Editor")},
                                   {QStringLiteral("WIN_NAME"), QStringLiteral("Window 1")},
                                   {QStringLiteral("SEEN"), QVariantList{1, 2}}}));
    EXPECT_EQ(executeSubroutineWithArgs(*script, QStringLiteral("Open_Path"), {info}), 1);

    EXPECT_FALSE(initWithContentsOfFileError(QStringLiteral("/nonexistent.js"), &error));
    EXPECT_EQ(error.number, ScriptError::CannotRead);
}

TEST(NSAppleScript_ext, ExecuteScriptAnswersTheValueOrNil)
{
    EXPECT_EQ(executeScript(QStringLiteral("6 * 7")), 42);
    EXPECT_EQ(executeScript(QStringLiteral("({ A: [1, 'b'] })")),
              QVariant(QVariantMap{{QStringLiteral("A"), QVariantList{1, QStringLiteral("b")}}}));
    // Texts that are not scripts of ours, failures and no result all answer nil.
    for (const char* source : {"tell application \"System Events\" to get UI elements enabled", "throw 1", "var x = 1;", ""})
        EXPECT_TRUE(platform::isNil(executeScript(QString::fromUtf8(source)))) << source;
}
