// The plug-in registry: which files become plug-ins under which keys, and how they answer.
#include "Stroven/services/MYAppleScriptPlugin.h"
#include "Stroven/services/MYAutomatorPlugin.h"
#include "Stroven/services/MYPluginController.h"

#include "Stroven/foundation/GlobalEnv.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/scripting/Script.h"

#include "support/LogCapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace stroven;
using namespace std::chrono_literals;

namespace {

const QString kAnswerScript = QStringLiteral("function selected_files(info) { return { WIN_NAME: %1 }; }");

void writeFile(const QString& path, const QByteArray& data, QFile::Permissions extra = {})
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(data);
    file.close();
    if (extra) {
        ASSERT_TRUE(file.setPermissions(file.permissions() | extra));
    }
}

// A plug-in whose selected_files answers WIN_NAME = `name`.
void writeAnswering(const QString& path, const QString& name)
{
    writeFile(path, kAnswerScript.arg(QString(u'"' + name + u'"')).toUtf8());
}

// A workflow that prints "got:<argument>" for each of its arguments.
void writeWorkflow(const QString& path)
{
    QFile fixture(QStringLiteral(TESSIVAR_FIXTURES "/scripting/echo-files.sh"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    writeFile(path, fixture.readAll(), QFile::ExeOwner);
}

QVariant windowName(const std::shared_ptr<MYPlugin>& plugin)
{
    if (!plugin)
        return QStringLiteral("(no plug-in)");
    return plugin->executeSubroutineWithArgs(QStringLiteral("selected_files"), QVariantMap{})
        .toMap()
        .value(QStringLiteral("WIN_NAME"));
}

class MYPluginControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(userDir.isValid() && bundleDir.isValid());
        user = userDir.path();
        bundle = bundleDir.path();
        GlobalEnv::setValue(QStringLiteral("APP_SUPPORT_PLUGINS"), user);
        GlobalEnv::setValue(QStringLiteral("APP_PLUGINS"), bundle);
    }

    QTemporaryDir userDir, bundleDir;
    QString user, bundle;
};

} // namespace

TEST(MYPluginControllerKeys, CapitalisesEveryWordAndOnlyBlanksSplitWords)
{
    const struct
    {
        const char* name;
        const char* key;
    } cases[] = {
        {"com.apple.Safari", "Com.apple.safari"},
        {"COM.APPLE.SAFARI", "Com.apple.safari"},
        {"OpenExtension.pdf", "Openextension.pdf"},
        {"openextension.PDF", "Openextension.pdf"},
        {"org.gnome-TextEditor", "Org.gnome-texteditor"},
        {"two words\tand\nlines\rhere", "Two Words\tAnd\nLines\rHere"},
        {"  padded  ", "  Padded  "},
        {"", ""},
        {"\xc3\xa9mile ZOLA", "\xc3\x89mile Zola"}, // é
        {"\xc7\x86"
         "emal",
         "\xc7\x85"
         "emal"},                                   // dž takes its title-case form, not DŽ
        {"\xf0\x90\x90\xa8X", "\xf0\x90\x90\x80x"}, // a letter outside the BMP
    };
    for (const auto& c : cases)
        EXPECT_EQ(MYPluginController::capitalizedName(QString::fromUtf8(c.name)), QString::fromUtf8(c.key))
            << c.name;
}

TEST_F(MYPluginControllerTest, LooksNamesUpWithoutRegardToCase)
{
    writeAnswering(bundle + QStringLiteral("/OpenExtension.pdf.js"), QStringLiteral("pdf"));
    MYPluginController controller;
    EXPECT_EQ(windowName(controller.pluginForName(QStringLiteral("openextension.PDF"))),
              QStringLiteral("pdf"));
    const std::shared_ptr<MYPlugin> plugin = controller.pluginForName(QStringLiteral("OPENEXTENSION.pdf"));
    ASSERT_TRUE(plugin);
    EXPECT_EQ(plugin->desc(), QStringLiteral("OpenExtension.pdf"));
    EXPECT_EQ(plugin->description(), QStringLiteral("OpenExtension.pdf"));
    EXPECT_EQ(plugin->path(), QString(bundle + QStringLiteral("/OpenExtension.pdf.js")));
    EXPECT_FALSE(controller.pluginForName(QString()));
    EXPECT_FALSE(controller.pluginForName(QStringLiteral("OpenExtension")));
}

TEST_F(MYPluginControllerTest, UserPluginReplacesTheBuiltInOne)
{
    writeAnswering(user + QStringLiteral("/Foo.js"), QStringLiteral("user"));
    writeAnswering(bundle + QStringLiteral("/foo.js"), QStringLiteral("bundle"));
    writeAnswering(bundle + QStringLiteral("/Bar.js"), QStringLiteral("built-in"));
    MYPluginController controller;
    EXPECT_EQ(windowName(controller.pluginForName(QStringLiteral("FOO"))), QStringLiteral("user"));
    EXPECT_EQ(controller.pluginForName(QStringLiteral("foo"))->path(),
              QString(user + QStringLiteral("/Foo.js")));
    EXPECT_EQ(windowName(controller.pluginForName(QStringLiteral("bar"))), QStringLiteral("built-in"));
    EXPECT_EQ(controller.plugins().size(), 2);
}

TEST_F(MYPluginControllerTest, WithinOneFolderTheFirstNameInByteOrderWins)
{
    writeAnswering(bundle + QStringLiteral("/Name.js"), QStringLiteral("script"));
    writeWorkflow(bundle + QStringLiteral("/Name.workflow"));
    // "Other.workflow" sorts before "other.js" in byte order (a locale's order puts the script first).
    writeWorkflow(bundle + QStringLiteral("/Other.workflow"));
    writeAnswering(bundle + QStringLiteral("/other.js"), QStringLiteral("script"));
    MYPluginController controller;
    EXPECT_TRUE(dynamic_cast<MYAppleScriptPlugin*>(controller.pluginForName(QStringLiteral("name")).get()));
    EXPECT_TRUE(dynamic_cast<MYAutomatorPlugin*>(controller.pluginForName(QStringLiteral("other")).get()));
}

TEST_F(MYPluginControllerTest, IgnoresWhatIsNoPlugin)
{
    writeFile(bundle + QStringLiteral("/notes.txt"), "function selected_files() { return 1; }");
    writeFile(bundle + QStringLiteral("/README"), "text");
    QDir(bundle).mkpath(QStringLiteral("Folder"));
    QDir(bundle).mkpath(QStringLiteral("Folder.js"));
    // A workflow bundle of another system: nothing here can run it.
    writeFile(bundle + QStringLiteral("/Foreign.workflow/Contents/document.wflow"), "<plist/>");
    writeFile(bundle + QStringLiteral("/Plain.workflow"), "#!/bin/sh\necho x\n");
    writeAnswering(user + QStringLiteral("/Foreign.js"), QStringLiteral("no"));
    writeAnswering(bundle + QStringLiteral("/foreign.js"), QStringLiteral("script"));
    MYPluginController controller;
    EXPECT_EQ(controller.plugins().size(), 1);
    for (const char* name : {"notes", "README", "Folder", "Plain"})
        EXPECT_FALSE(controller.pluginForName(QString::fromUtf8(name))) << name;
    EXPECT_EQ(controller.pluginForName(QStringLiteral("foreign"))->path(),
              QString(user + QStringLiteral("/Foreign.js")));
}

TEST_F(MYPluginControllerTest, ScriptThatDoesNotCompileKeepsItsKeyAndAnswersNothing)
{
    writeFile(user + QStringLiteral("/Broken.js"), "function selected_files(info) { return {;");
    writeAnswering(bundle + QStringLiteral("/broken.js"), QStringLiteral("bundle"));
    writeFile(user + QStringLiteral("/Throws.js"), "throw new Error('at load');");
    MYPluginController controller;
    const std::shared_ptr<MYPlugin> plugin = controller.pluginForName(QStringLiteral("BROKEN"));
    auto* script = dynamic_cast<MYAppleScriptPlugin*>(plugin.get());
    ASSERT_TRUE(script);
    EXPECT_EQ(script->path(), QString(user + QStringLiteral("/Broken.js")));
    EXPECT_FALSE(script->isValid());
    EXPECT_TRUE(script->asCode());
    EXPECT_FALSE(
        plugin->executeSubroutineWithArgs(QStringLiteral("selected_files"), QVariantMap{}).isValid());

    auto* throws =
        dynamic_cast<MYAppleScriptPlugin*>(controller.pluginForName(QStringLiteral("throws")).get());
    ASSERT_TRUE(throws);
    EXPECT_FALSE(throws->isValid());
}

TEST_F(MYPluginControllerTest, UnreadableScriptMakesAnInvalidPlugin)
{
    MYAppleScriptPlugin missing(bundle + QStringLiteral("/Missing.js"));
    EXPECT_FALSE(missing.isValid());
    EXPECT_FALSE(missing.asCode());
    EXPECT_EQ(missing.desc(), QStringLiteral("Missing"));
    EXPECT_FALSE(
        missing.executeSubroutineWithArgs(QStringLiteral("selected_files"), QVariantMap{}).isValid());
}

TEST_F(MYPluginControllerTest, ScriptHandlerIsFoundWithoutRegardToCaseAndGetsTheRecord)
{
    writeFile(bundle + QStringLiteral("/Echo.js"),
              "function Selected_Files(info) { return { CURRENT_PATH: info.FOLDER + '/' + info.NAME, "
              "IS_MANUAL: info.IS_MANUAL }; }");
    MYPluginController controller;
    const QVariant answer =
        controller.pluginForName(QStringLiteral("echo"))
            ->executeSubroutineWithArgs(QStringLiteral("selected_files"),
                                        QVariantMap{{QStringLiteral("FOLDER"), QStringLiteral("/a")},
                                                    {QStringLiteral("NAME"), QStringLiteral("b")},
                                                    {QStringLiteral("IS_MANUAL"), 1}});
    EXPECT_EQ(answer, QVariant(QVariantMap{{QStringLiteral("CURRENT_PATH"), QStringLiteral("/a/b")},
                                           {QStringLiteral("IS_MANUAL"), 1}}));
    EXPECT_FALSE(controller.pluginForName(QStringLiteral("echo"))
                     ->executeSubroutineWithArgs(QStringLiteral("open_path"), QVariantMap{})
                     .isValid());
}

TEST_F(MYPluginControllerTest, WorkflowGetsTheFileListWhateverTheSubroutine)
{
    writeWorkflow(bundle + QStringLiteral("/Files.workflow"));
    writeWorkflow(bundle + QStringLiteral("/Folder.workflow/run"));
    MYPluginController controller;
    const QVariantMap files = {
        {QStringLiteral("FILE_LIST"), QStringList{QStringLiteral("/a b"), QStringLiteral("c")}}};
    const QVariant expected = QVariantMap{
        {QStringLiteral("FILE_LIST"), QStringList{QStringLiteral("got:/a b"), QStringLiteral("got:c")}}};
    for (const char* name : {"files", "folder"}) {
        const std::shared_ptr<MYPlugin> plugin = controller.pluginForName(QString::fromUtf8(name));
        ASSERT_TRUE(dynamic_cast<MYAutomatorPlugin*>(plugin.get())) << name;
        const QVariantMap answer =
            plugin->executeSubroutineWithArgs(QStringLiteral("anything"), files).toMap();
        ASSERT_EQ(answer.keys(), QStringList{QStringLiteral("FILE_LIST")}) << name;
        EXPECT_EQ(answer.value(QStringLiteral("FILE_LIST")).toStringList(),
                  expected.toMap().value(QStringLiteral("FILE_LIST")).toStringList());
        // No FILE_LIST: the workflow runs without input, says nothing, and answers nil.
        EXPECT_FALSE(plugin->executeSubroutineWithArgs(QStringLiteral("open_path"), QVariantMap{}).isValid());
    }
    EXPECT_EQ(controller.pluginForName(QStringLiteral("folder"))->desc(), QStringLiteral("Folder"));
}

TEST_F(MYPluginControllerTest, HungScriptIsInterruptedAndTheNextCallRuns)
{
    platform::ScriptOptions options = platform::defaultScriptOptions();
    options.budget = 300ms;
    platform::setDefaultScriptOptions(options);
    writeFile(bundle + QStringLiteral("/Hang.js"), "function selected_files(info) { for (;;) {} }\n"
                                                   "function open_path(info) { return 1; }");
    writeWorkflow(bundle + QStringLiteral("/Slow.workflow"));
    MYPluginController controller;
    const std::shared_ptr<MYPlugin> hang = controller.pluginForName(QStringLiteral("hang"));
    EXPECT_FALSE(hang->executeSubroutineWithArgs(QStringLiteral("selected_files"), QVariantMap{}).isValid());
    EXPECT_EQ(hang->executeSubroutineWithArgs(QStringLiteral("open_path"), QVariantMap{}), QVariant(1));
    const QVariantMap hangs = {{QStringLiteral("FILE_LIST"), QStringList{QStringLiteral("--hang")}}};
    EXPECT_FALSE(controller.pluginForName(QStringLiteral("slow"))
                     ->executeSubroutineWithArgs(QStringLiteral("x"), hangs)
                     .isValid());
}

TEST_F(MYPluginControllerTest, UserPluginThatRunsAwayIsStoppedAndTheNextPassIsAnswered)
{
    platform::ScriptOptions options = platform::defaultScriptOptions();
    options.budget = 2000ms;
    platform::setDefaultScriptOptions(options);
    // While the marker file says so, a pass runs away: allocating without end, or looping.
    const QString marker = user + QStringLiteral("/../runaway-") + QFileInfo(user).fileName();
    writeFile(user + QStringLiteral("/Greedy.js"),
              QString(QStringLiteral("function selected_files(info) {"
                                     "  var how = host.readFile('%1');"
                                     "  var keep = [];"
                                     "  if (how === 'grow') for (;;) keep.push(new Float64Array(1 << 24).fill(1));"
                                     "  if (how === 'huge') for (var i = 0; i < 6; i++) keep.push(new Uint8Array(1 << 30).fill(1));"
                                     "  if (how === 'loop') for (;;) {}"
                                     "  return { WIN_NAME: 'recorded' };"
                                     "}"))
                  .arg(marker)
                  .toUtf8());
    MYPluginController controller;
    const std::shared_ptr<MYPlugin> greedy = controller.pluginForName(QStringLiteral("greedy"));
    ASSERT_EQ(windowName(greedy), QStringLiteral("recorded"));
    const auto resident = [] {
        QFile statm(QStringLiteral("/proc/self/statm"));
        return statm.open(QIODevice::ReadOnly) ? statm.readAll().split(' ').value(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
    };
    const qint64 before = resident();
    for (const char* how : {"grow", "huge", "loop"}) {
        writeFile(marker, how);
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(greedy->executeSubroutineWithArgs(QStringLiteral("selected_files"), QVariantMap{}).isValid())
            << how;
        // Generous for a loaded machine; in process one such pass blocked for seconds.
        EXPECT_LT(timer.elapsed(), 4500) << how;
        QFile::remove(marker);
        EXPECT_EQ(windowName(greedy), QStringLiteral("recorded")) << how;
    }
    EXPECT_LT(resident() - before, qint64(32) << 20);
}

TEST_F(MYPluginControllerTest, RegistriesShareOneTableAndTellTheirObservers)
{
    writeAnswering(bundle + QStringLiteral("/One.js"), QStringLiteral("one"));
    MYPluginController first;
    MYPluginController second;
    QSignalSpy firstWill(&first, &MYPluginController::keyWillChange);
    QSignalSpy firstDid(&first, &MYPluginController::keyChanged);
    QSignalSpy secondDid(&second, &MYPluginController::keyChanged);
    writeAnswering(bundle + QStringLiteral("/Two.js"), QStringLiteral("two"));
    EXPECT_FALSE(first.pluginForName(QStringLiteral("two")));

    second.loadPlugins();
    EXPECT_EQ(windowName(first.pluginForName(QStringLiteral("two"))), QStringLiteral("two"));
    EXPECT_EQ(first.plugins().size(), 2);
    ASSERT_EQ(firstWill.size(), 1);
    EXPECT_EQ(firstWill.at(0).at(0).toString(), QStringLiteral("plugins"));
    EXPECT_EQ(firstDid.size(), 1);
    EXPECT_EQ(secondDid.size(), 1);

    // Edits take effect only at the next rebuild.
    writeAnswering(bundle + QStringLiteral("/Two.js"), QStringLiteral("edited"));
    EXPECT_EQ(windowName(second.pluginForName(QStringLiteral("two"))), QStringLiteral("two"));
    first.awakeFromNib();
    EXPECT_EQ(windowName(second.pluginForName(QStringLiteral("two"))), QStringLiteral("edited"));
}

TEST_F(MYPluginControllerTest, FoldersComeFromTheApplicationNeverFromUserDefaults)
{
    QTemporaryDir elsewhere;
    writeAnswering(elsewhere.path() + QStringLiteral("/Planted.js"), QStringLiteral("planted"));
    platform::UserDefaults::standard().setObjectForKey(elsewhere.path(),
                                                       QStringLiteral("APP_SUPPORT_PLUGINS"));
    platform::UserDefaults::standard().setObjectForKey(elsewhere.path(), QStringLiteral("APP_PLUGINS"));
    writeAnswering(user + QStringLiteral("/Own.js"), QStringLiteral("own"));
    MYPluginController controller;
    EXPECT_FALSE(controller.pluginForName(QStringLiteral("planted")));
    EXPECT_EQ(windowName(controller.pluginForName(QStringLiteral("own"))), QStringLiteral("own"));
}

TEST_F(MYPluginControllerTest, PluginOthersMayChangeIsNotLoaded)
{
    tessivar::test::LogCapture log;
    const auto permit = [](const QString& path, int mode) {
        ASSERT_TRUE(QFile(path).setPermissions(QFile::Permissions(mode))) << qPrintable(path);
    };
    // Each plug-in has a built-in twin, which answers in its place.
    for (const char* name : {"World", "Group", "Linked", "Folder"})
        writeAnswering(bundle + u'/' + QString::fromUtf8(name).toLower() + QStringLiteral(".js"),
                       QStringLiteral("built-in"));
    writeWorkflow(bundle + QStringLiteral("/Flow.workflow"));
    writeAnswering(user + QStringLiteral("/World.js"), QStringLiteral("writable by all"));
    permit(user + QStringLiteral("/World.js"), 0x6666);
    writeAnswering(user + QStringLiteral("/Group.js"), QStringLiteral("writable by the group"));
    permit(user + QStringLiteral("/Group.js"), 0x6660);
    // A link is judged by what it points to.
    QTemporaryDir elsewhere;
    writeAnswering(elsewhere.path() + QStringLiteral("/target.js"), QStringLiteral("linked"));
    permit(elsewhere.path() + QStringLiteral("/target.js"), 0x6660);
    ASSERT_TRUE(
        QFile::link(elsewhere.path() + QStringLiteral("/target.js"), user + QStringLiteral("/Linked.js")));
    // A workflow folder the group may write: its program can be swapped.
    writeWorkflow(user + QStringLiteral("/Flow.workflow/run"));
    permit(user + QStringLiteral("/Flow.workflow"), 0x7770);
    MYPluginController controller;
    for (const char* name : {"world", "group", "linked"})
        EXPECT_EQ(windowName(controller.pluginForName(QString::fromUtf8(name))), QStringLiteral("built-in"))
            << name;
    EXPECT_EQ(controller.pluginForName(QStringLiteral("flow"))->path(),
              QString(bundle + QStringLiteral("/Flow.workflow")));
    for (const char* file : {"/World.js", "/Group.js", "/Linked.js", "/Flow.workflow/"})
        EXPECT_TRUE(log.contains(QString(QStringLiteral("plug-in ") + user + QString::fromUtf8(file) +
                                         QStringLiteral(" is not loaded: another user owns it or may change it"))))
            << file;

    // A plug-in folder the group may write: none of its plug-ins is loaded.
    writeAnswering(user + QStringLiteral("/Folder.js"), QStringLiteral("in a shared folder"));
    permit(user, 0x7770);
    log.clear();
    controller.loadPlugins();
    EXPECT_EQ(windowName(controller.pluginForName(QStringLiteral("folder"))), QStringLiteral("built-in"));
    EXPECT_EQ(controller.pluginForName(QStringLiteral("world"))->path(), QString(bundle + QStringLiteral("/world.js")));
    EXPECT_TRUE(log.contains(QString(QStringLiteral("plug-in folder ") + user +
                                     QStringLiteral(" is not read: another user owns it or may change it"))));
    EXPECT_FALSE(log.contains(QStringLiteral("is not loaded")));
}

TEST_F(MYPluginControllerTest, MissingFoldersGiveAnEmptyRegistry)
{
    GlobalEnv::setValue(QStringLiteral("APP_SUPPORT_PLUGINS"), QString(user + QStringLiteral("/none")));
    GlobalEnv::setValue(QStringLiteral("APP_PLUGINS"), QVariant());
    MYPluginController controller;
    EXPECT_TRUE(controller.plugins().isEmpty());
    EXPECT_FALSE(controller.pluginForName(QStringLiteral("CurrentCocoaApp")));
}
