#include "platform/scripting/Script.h"

#include "platform/scripting/DescriptorConversion.h"
#include "platform/scripting/DescriptorTesting.h"

#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;
using namespace platform::test;
using namespace std::chrono_literals;

namespace {

ScriptOptions withBudget(std::chrono::milliseconds budget)
{
    ScriptOptions options;
    options.budget = budget;
    return options;
}

Descriptor call(Script& script, const char* name, std::initializer_list<Descriptor> args, ScriptError* error = nullptr)
{
    return script.executeAppleEvent(subroutineEvent(QString::fromUtf8(name), listOf(args)), error);
}

// Each behaviour holds in process and in a helper process alike.
class ScriptTest : public ::testing::TestWithParam<bool>
{
protected:
    bool ownProcess() const { return GetParam(); }
    ScriptOptions options(std::chrono::milliseconds budget = 5s) const
    {
        ScriptOptions o = withBudget(budget);
        o.ownProcess = ownProcess();
        return o;
    }
};

// The resident memory of this process.
qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    return statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE);
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Where, ScriptTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "OwnProcess" : "InProcess";
                         });

TEST_P(ScriptTest, ScriptValuesToDescriptors)
{
    struct Case {
        const char* source;
        Descriptor expected;
    } cases[] = {
        {"2", Descriptor::int32(2)},
        {"-2147483648", Descriptor::int32(-2147483647 - 1)},
        {"2147483648", Descriptor::real(2147483648.0)},
        {"2.5", Descriptor::real(2.5)},
        {"true", Descriptor::boolean(true)},
        {"'x'", text("x")},
        {"null", Descriptor::nullDescriptor()},
        {"undefined", Descriptor()},
        {"new Date(Date.UTC(2001, 0, 1, 0, 0, 0, 750))", Descriptor::longDateTime(3061152000)},
        {"new Date(NaN)", Descriptor::nullDescriptor()},
        {"[1, 'a', [true]]", listOf({Descriptor::int32(1), text("a"), listOf({Descriptor::boolean(true)})})},
        // Unconvertible items keep their place, so record labels stay paired with their values.
        {"[undefined, function () {}, 1]",
         listOf({Descriptor::nullDescriptor(), Descriptor::nullDescriptor(), Descriptor::int32(1)})},
        {"({ B: 1, a: { c: 'd' } })", userRecord({text("B"), Descriptor::int32(1), text("a"), userRecord({text("c"), text("d")})})},
        {"({ f: function () {}, n: 2 })", userRecord({text("f"), Descriptor::nullDescriptor(), text("n"), Descriptor::int32(2)})},
        {"(function () {})", Descriptor::nullDescriptor()},
        {"new Error('e')", Descriptor::nullDescriptor()},
        {"/re/", Descriptor::nullDescriptor()},
        // A cycle closes with null where it comes back.
        {"(function () { var a = { n: 1 }; a.self = a; a.list = [a]; return a; })()",
         userRecord({text("n"), Descriptor::int32(1), text("self"), Descriptor::nullDescriptor(), text("list"),
                     listOf({Descriptor::nullDescriptor()})})},
    };
    // In a helper every value crosses to the program, from one script.
    Script evaluator(QStringLiteral("function value(source) { return eval(source); }"), QString(), options());
    for (const auto& c : cases) {
        ScriptError error;
        if (ownProcess()) {
            EXPECT_EQ(call(evaluator, "value", {text(c.source)}, &error), c.expected) << c.source;
        } else {
            Script script(QString::fromUtf8(c.source));
            EXPECT_EQ(script.execute(&error), c.expected) << c.source;
        }
        EXPECT_FALSE(error.isError()) << c.source << ": " << qPrintable(error.message);
    }
}

TEST(Script, HugeResultsAreCutShort)
{
    // 2^60 paths through shared objects, and a list of a billion holes: both end.
    for (const char* source : {"(function () { var o = {}; for (var i = 0; i < 60; i++) o = { a: o, b: o }; return o; })()",
                               "new Array(1000000000)"}) {
        // The value count must stop them, not the clock of a loaded machine.
        ScriptOptions options;
        options.budget = std::chrono::seconds(60);
        Script script(QString::fromUtf8(source), QString(), options);
        EXPECT_TRUE(script.execute().isValid()) << source;
    }
}

TEST_P(ScriptTest, DescriptorsToScriptValues)
{
    Script script(QStringLiteral(
        "function show(x) {"
        "  if (x instanceof Date) return 'date:' + x.toISOString();"
        "  return typeof x + ':' + JSON.stringify(x);"
        "}"), QString(), options());
    Descriptor withProperty = userRecord({text("k"), Descriptor::int32(1)});
    withProperty.setDescriptorForKeyword(text("n"), descType("pnam"));
    struct Case {
        const char* what;
        Descriptor argument;
        const char* shown;
    } cases[] = {
        {"text", text("a\"b"), "string:\"a\\\"b\""},
        {"integer", Descriptor::int32(-3), "number:-3"},
        {"short", Descriptor::int16(4), "number:4"},
        {"boolean", Descriptor::falseValue(), "boolean:false"},
        {"real", Descriptor::real(0.5), "number:0.5"},
        {"list", listOf({Descriptor::int32(1), text("a")}), "object:[1,\"a\"]"},
        {"record", withProperty, "object:{\"k\":1,\"pnam\":\"n\"}"},
        {"date", Descriptor::longDateTime(3061152000), "date:2001-01-01T00:00:00.000Z"},
        {"null", Descriptor::nullDescriptor(), "object:null"},
        {"alias", Descriptor::alias(QStringLiteral("/tmp/x")), "string:\"/tmp/x\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(script, "show", {c.argument}), text(c.shown)) << c.what;
    // No argument at all is undefined.
    EXPECT_EQ(call(script, "show", {}), text("undefined:undefined"));
}

TEST_P(ScriptTest, HandlerIsFoundWithoutRegardToCaseAndGetsOneRecord)
{
    Script script(QStringLiteral("function Current_Path(rec) {"
                                 "  return { CURRENT_PATH: rec.FOLDER + '/' + rec.NAME, COUNT: rec.COUNT + 1 };"
                                 "}"
                                 "function pick() { return 'exact'; }"
                                 "function PICK() { return 'other'; }"
                                 "var notAHandler = 3;"), QString(), options());
    const Descriptor argument = userRecord({text("FOLDER"), text("/home/u"), text("NAME"), text("n.txt"),
                                            text("COUNT"), Descriptor::int32(2)});
    ScriptError error;
    const Descriptor result = call(script, "CURRENT_path", {argument}, &error);
    EXPECT_FALSE(error.isError()) << qPrintable(error.message);
    EXPECT_EQ(mapFromDescriptor(result), (QVariantMap{{QStringLiteral("CURRENT_PATH"), QStringLiteral("/home/u/n.txt")},
                                                      {QStringLiteral("COUNT"), 3}}));
    // The event carries the lower-cased name, which an exact lower-case handler answers first.
    EXPECT_EQ(subroutineEvent(QStringLiteral("Open_PATH"), Descriptor()).descriptorForKeyword(desc::SubroutineName),
              text("open_path"));
    EXPECT_EQ(call(script, "Pick", {}), text("exact"));

    // Neither a variable nor one of the engine's own functions is a handler.
    for (const char* name : {"notAHandler", "escape", "host", "missing"}) {
        error = {};
        EXPECT_FALSE(call(script, name, {}, &error).isValid()) << name;
        EXPECT_EQ(error.number, ScriptError::HandlerNotFound) << name;
    }
}

TEST_P(ScriptTest, ScriptThatDoesNotLoadAnswersNothing)
{
    struct Case {
        const char* source;
        int number;
    } cases[] = {
        {"function open_path( {", ScriptError::SyntaxError},
        {"function open_path() { return 1; }\nthrow new TypeError('at load');", ScriptError::RuntimeError},
        {"function open_path() { return 1; }\nthrow 5;", ScriptError::RuntimeError},
    };
    for (const auto& c : cases) {
        Script script(QString::fromUtf8(c.source), QString(), options());
        ScriptError error;
        EXPECT_FALSE(script.compile(&error)) << c.source;
        EXPECT_EQ(error.number, c.number) << c.source;
        error = {};
        EXPECT_FALSE(call(script, "open_path", {}, &error).isValid()) << c.source;
        EXPECT_EQ(error.number, c.number) << c.source;
        EXPECT_FALSE(script.isCompiled());
    }

    ScriptError error;
    EXPECT_EQ(Script::fromFile(QStringLiteral("/nonexistent/plugin.js"), &error), nullptr);
    EXPECT_EQ(error.number, ScriptError::CannotRead);
}

TEST_P(ScriptTest, HandlerFailuresAnswerNothing)
{
    Script script(QStringLiteral("function fails() { throw 5; }"
                                 "function breaks() { return undefinedName.x; }"
                                 "function nothing() {}"
                                 "function ok() { return 'ok'; }"), QString(), options());
    ScriptError error;
    EXPECT_FALSE(call(script, "fails", {}, &error).isValid());
    EXPECT_EQ(error.number, ScriptError::RuntimeError);
    EXPECT_EQ(error.message, QStringLiteral("5"));
    EXPECT_FALSE(call(script, "breaks", {}, &error).isValid());
    EXPECT_EQ(error.number, ScriptError::RuntimeError);
    EXPECT_TRUE(error.message.contains(QStringLiteral("ReferenceError"))) << qPrintable(error.message);
    // No result is not an error.
    EXPECT_FALSE(call(script, "nothing", {}, &error).isValid());
    EXPECT_FALSE(error.isError());
    // A failure leaves the script usable.
    EXPECT_EQ(call(script, "ok", {}, &error), text("ok"));
    // Only subroutine calls are understood.
    EXPECT_FALSE(script.executeAppleEvent(Descriptor::appleEvent(descType("core"), descType("getd")), &error).isValid());
    EXPECT_EQ(error.number, ScriptError::HandlerNotFound);
}

TEST_P(ScriptTest, HungScriptIsInterruptedWithinTheBudget)
{
    Script script(QStringLiteral("var calls = 0;"
                                 "function hang() { calls++; for (;;) {} }"
                                 "function hangCaught() { try { for (;;) {} } catch (e) { return 'escaped'; } }"
                                 "function hangInGetter() { return { get x() { for (;;) {} } }; }"
                                 "function count() { return calls; }"),
                  QString(), options(1s));
    // Loaded first, so the budget below is spent by the handlers (a loaded machine starts a helper slowly).
    ASSERT_TRUE(script.compile());
    // The result's getters run on the same budget.
    for (const char* name : {"hang", "hangCaught", "hangInGetter"}) {
        QElapsedTimer timer;
        timer.start();
        ScriptError error;
        EXPECT_FALSE(call(script, name, {}, &error).isValid()) << name;
        EXPECT_EQ(error.number, ScriptError::TimedOut) << name;
        // Generous bound: the point is that the call ends, near its budget.
        EXPECT_LT(timer.elapsed(), 5000) << name;
        EXPECT_GE(timer.elapsed(), 250) << name;
    }
    // The interruption is reset after the call: the engine runs again, with its state in process,
    // afresh in a new helper.
    EXPECT_EQ(call(script, "count", {}), Descriptor::int32(ownProcess() ? 0 : 1));

    // A top level that never ends does not load.
    Script hungAtLoad(QStringLiteral("function open_path() { return 1; } for (;;) {}"), QString(), options(200ms));
    ScriptError error;
    EXPECT_FALSE(hungAtLoad.compile(&error));
    EXPECT_EQ(error.number, ScriptError::TimedOut);
}

TEST(Script, RunawayScriptInItsOwnProcessEndsWithinItsBudgetAndLeavesNoMemory)
{
    ScriptOptions options = withBudget(1500ms);
    options.ownProcess = true;
    Script script(QStringLiteral(
                      "var calls = 0;"
                      "function loop() { calls++; for (;;) {} }"
                      "function grow() { var keep = []; for (;;) keep.push(new Float64Array(1 << 24).fill(1)); }"
                      "function huge() { var keep = []; for (var i = 0; i < 6; i++) keep.push(new Uint8Array(1 << 30).fill(1)); return keep.length; }"
                      "function text() { var s = 'x'; for (;;) s = s + s; }"
                      "function ok() { return 'ok ' + calls; }"),
                  QString(), options);
    ASSERT_TRUE(script.compile());
    const qint64 before = residentBytes();
    for (const char* name : {"loop", "grow", "huge", "text"}) {
        QElapsedTimer timer;
        timer.start();
        ScriptError error;
        EXPECT_FALSE(call(script, name, {}, &error).isValid()) << name;
        EXPECT_TRUE(error.number == ScriptError::TimedOut || error.number == ScriptError::OutOfMemory)
            << name << ": " << error.number << " " << qPrintable(error.message);
        // Generous bound for a loaded machine: in process these ran for many seconds.
        EXPECT_LT(timer.elapsed(), 4000) << name;
        // The next call answers, from a new helper.
        EXPECT_EQ(call(script, "ok", {}), text("ok 0")) << name;
    }
    EXPECT_LT(residentBytes() - before, qint64(32) << 20);
}

TEST(Script, HostRequestsOfAScriptInItsOwnProcessAreAnsweredByTheProgram)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/a.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contents");
    }
    // The provider lives in this process: only the program can answer for it.
    auto provider = std::make_shared<FakeFrontWindowInfoProvider>();
    FrontWindowInfo window;
    window.title = QStringLiteral("Front");
    provider->setFrontWindow(window);
    ScriptOptions options = withBudget(5s);
    options.ownProcess = true;
    options.frontWindow = provider;
    Script script(QStringLiteral("function probe(path) {"
                                 "  var s = host.stat(path);"
                                 "  return [host.frontWindow().title, host.readFile(path), s.type, s.size,"
                                 "          s.modified instanceof Date, host.stat('relative'), host.home];"
                                 "}"),
                  QString(), options);
    EXPECT_EQ(call(script, "probe", {text(file.toUtf8().constData())}),
              listOf({text("Front"), text("contents"), text("file"), Descriptor::int32(8), Descriptor::boolean(true),
                      Descriptor::nullDescriptor(), Descriptor::text(QDir::homePath())}));
    EXPECT_EQ(provider->requests(), 1);
}
