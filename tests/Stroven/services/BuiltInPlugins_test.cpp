// The plug-ins shipped with the application, run as the recorder and the opener run them, against
// windows of real processes (a shell waiting on its input stands in for each program).
#include "Stroven/services/MYAppleScriptPlugin.h"
#include "Stroven/services/MYPluginController.h"

#include "platform/bundle/Bundle.h"
#include "platform/desktop/ApplicationIdentity.h"
#include "platform/scripting/DesktopWindows.h"
#include "platform/scripting/ProcessInfo.h"
#include "platform/scripting/Script.h"

#include "tests/platform/desktop/X11TestSupport.h"
#include "support/BrowserHistoryTesting.h"
#include "support/ProcessTesting.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

using namespace stroven;
using namespace tessivar::test;

namespace {

const QString kCurrentPath = QStringLiteral("CURRENT_PATH");

// A program that runs until the test ends: a shell that waits on its input, with `args` after its
// name on its command line, started in `cwd`.
std::unique_ptr<QProcess> startProgram(const QString& cwd, const QStringList& args,
                                       const QString& script = QStringLiteral("read x; :"))
{
    auto p = std::make_unique<QProcess>();
    p->setWorkingDirectory(cwd);
    p->start(QStringLiteral("/bin/sh"),
             QStringList{QStringLiteral("-c"), script, QStringLiteral("program")} + args);
    EXPECT_TRUE(p->waitForStarted());
    waitForCommandLine(*p);
    return p;
}

// Waits until the process has a child that runs nothing itself.
void waitForGrandchildren(qint64 pid)
{
    for (int i = 0; i < 250; ++i) {
        const QList<qint64> children = platform::childProcesses(pid);
        if (!children.isEmpty() && !platform::readProcessInfo(children.constFirst())->commandLine.isEmpty())
            return;
        QThread::msleep(20);
    }
    ADD_FAILURE() << "no child process";
}

class BuiltInPluginsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        dir = QDir(tmp.path()).canonicalPath();
        home = QDir::homePath();
        for (const QString& file :
             {QStringLiteral("notes.txt"), QStringLiteral("a.txt"), QStringLiteral("b.txt"),
              QStringLiteral("report.txt"), QStringLiteral("doc.pdf"), QStringLiteral("a.pdf"),
              QStringLiteral("b.pdf"), QStringLiteral("with space/a b.txt"), QStringLiteral("a - b.txt"),
              QStringLiteral("sub/.keep"), QStringLiteral("Projects/.keep")})
            touch(dir + u'/' + file);
        for (const QString& file :
             {QStringLiteral("notes.txt"), QStringLiteral("docs/notes.txt"), QStringLiteral("src/.keep"),
              QStringLiteral("proj/.keep"), QStringLiteral("Documents/.keep")})
            touch(home + u'/' + file);
        platform::setFrontWindowInfoProvider(front);
        platform::setWindowListProvider(windows);
        // What the plug-ins answer is under test here, not the time budget of a loaded machine.
        platform::ScriptOptions options = platform::defaultScriptOptions();
        options.budget = std::chrono::seconds(30);
        platform::setDefaultScriptOptions(options);
        controller = std::make_unique<MYPluginController>();
    }

    static void writeFile(const QString& path, const QByteArray& data)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    static void touch(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // "$DIR" and "$HOME" in a text stand for the test's folder and the home folder.
    QString expand(const QString& text) const
    {
        return QString(text).replace(QStringLiteral("$DIR"), dir).replace(QStringLiteral("$HOME"), home);
    }

    // What the plug-in answers the recorder for a window with that title, owned by `program`.
    QVariantMap recorded(const char* plugin, const QString& title, const QProcess* program = nullptr,
                         const QString& wmClass = QStringLiteral("Program"))
    {
        platform::FrontWindowInfo w;
        w.title = title;
        w.pid = program ? program->processId() : 0;
        w.windowId = 0x1200003;
        w.wmClass = wmClass;
        front->setFrontWindow(w);
        const std::shared_ptr<MYPlugin> p = controller->pluginForName(QString::fromUtf8(plugin));
        if (!p) {
            ADD_FAILURE() << "no plug-in " << plugin;
            return {};
        }
        return p
            ->executeSubroutineWithArgs(
                QStringLiteral("selected_files"),
                QVariantMap{{QStringLiteral("IS_IMPORTANT"), 0}, {QStringLiteral("IS_MANUAL"), 1}})
            .toMap();
    }

    struct Row
    {
        const char* title;
        std::vector<const char*> args; // the program's arguments; none: no program owns the window
        const char* path;              // the answered CURRENT_PATH; "" for none
    };

    void expectPaths(const char* plugin, const std::initializer_list<Row>& rows)
    {
        for (const Row& row : rows) {
            QStringList args;
            for (const char* a : row.args)
                args.append(expand(QString::fromUtf8(a)));
            const std::unique_ptr<QProcess> program = args.isEmpty() ? nullptr : startProgram(dir, args);
            const QString title = expand(QString::fromUtf8(row.title));
            const QVariantMap answer = recorded(plugin, title, program.get());
            EXPECT_EQ(answer.value(QStringLiteral("WIN_NAME")).toString(), title) << plugin;
            const QString expected = expand(QString::fromUtf8(row.path));
            if (expected.isEmpty())
                EXPECT_FALSE(answer.contains(kCurrentPath))
                    << plugin << ": " << row.title << " gave "
                    << qPrintable(answer.value(kCurrentPath).toString());
            else
                EXPECT_EQ(answer.value(kCurrentPath).toString(), expected) << plugin << ": " << row.title;
        }
    }

    QTemporaryDir tmp;
    QString dir, home;
    std::shared_ptr<platform::FakeFrontWindowInfoProvider> front =
        std::make_shared<platform::FakeFrontWindowInfoProvider>();
    std::shared_ptr<platform::FakeWindowListProvider> windows =
        std::make_shared<platform::FakeWindowListProvider>();
    std::unique_ptr<MYPluginController> controller;
};

} // namespace

TEST_F(BuiltInPluginsTest, AnyApplicationGivesItsTitleAndTheDocumentItShows)
{
    expectPaths("CurrentCocoaApp",
                {
                    {"~/notes.txt - Editor", {}, "$HOME/notes.txt"},
                    {"*$DIR/with space/a b.txt - Editor", {}, "$DIR/with space/a b.txt"},
                    {"user@host: ~/src", {}, "$HOME/src"},
                    {"report.txt - Viewer", {"report.txt"}, "$DIR/report.txt"},
                    {"Untitled - Viewer", {"--flag", "a.txt"}, "$DIR/a.txt"},
                    {"Untitled - Viewer", {"file://$DIR/with%20space/a%20b.txt"}, "$DIR/with space/a b.txt"},
                    // A single-instance program keeps the command line of its first document.
                    {"b.txt - Editor", {"a.txt"}, "$DIR/b.txt"},
                    {"a.txt - Editor", {"b.txt", "a.txt"}, "$DIR/a.txt"},
                    {"~/missing.txt - Editor", {"a.txt"}, "$DIR/a.txt"},
                    {"doc.pdf - 1/3 (100 dpi)", {"--page=1"}, "$DIR/doc.pdf"},
                    {"Calculator", {}, ""},
                    {"data.txt - Editor", {"missing.txt"}, ""},
                });
    EXPECT_EQ(recorded("CurrentCocoaApp", QStringLiteral("x"), nullptr, QStringLiteral("Calc"))
                  .value(QStringLiteral("APP_NAME")),
              QStringLiteral("Calc"));
    front->setFrontWindow(std::nullopt);
    EXPECT_FALSE(controller->pluginForName(QStringLiteral("CurrentCocoaApp"))
                     ->executeSubroutineWithArgs(QStringLiteral("selected_files"), QVariantMap{})
                     .isValid());
}

TEST_F(BuiltInPluginsTest, TextEditorsByTheirTitleForms)
{
    expectPaths("org.gnome.gedit", {
                                       {"*notes.txt (~/docs) - gedit", {}, "$HOME/docs/notes.txt"},
                                       {"notes.txt - $DIR - Geany", {}, "$DIR/notes.txt"},
                                       {"$DIR/a - b.txt - Mousepad", {}, "$DIR/a - b.txt"},
                                       {"a.txt \xe2\x80\x94 Kate", {"a.txt"}, "$DIR/a.txt"},
                                       {"b.txt - Editor", {"a.txt"}, ""},
                                   });
}

TEST_F(BuiltInPluginsTest, DocumentViewersByTheirCommandLine)
{
    expectPaths("org.gnome.Evince", {
                                        {"Annual Report", {"doc.pdf"}, "$DIR/doc.pdf"},
                                        {"b.pdf - 1/3 (100 dpi)", {"a.pdf", "b.pdf"}, "$DIR/b.pdf"},
                                        {"Two Reports", {"a.pdf", "b.pdf"}, ""},
                                    });
}

TEST_F(BuiltInPluginsTest, FileManagersByTheFolderTheyShow)
{
    expectPaths("thunar", {
                              {"Documents - Thunar", {}, "$HOME/Documents"},
                              {"Projects", {"$DIR/Projects/"}, "$DIR/Projects"},
                              {"Home", {}, "$HOME"},
                              {"$DIR", {}, "$DIR"},
                              {"Nowhere - Thunar", {}, ""},
                          });
}

TEST_F(BuiltInPluginsTest, TerminalsByTheProgramsInside)
{
    // A pager showing a file, started from the shell inside the terminal.
    const std::unique_ptr<QProcess> pager =
        startProgram(dir, {}, QStringLiteral("/bin/sh -c 'read y; :' less notes.txt; :"));
    waitForGrandchildren(pager->processId());
    EXPECT_EQ(recorded("XTerm", QStringLiteral("less"), pager.get()).value(kCurrentPath),
              QString(dir + QStringLiteral("/notes.txt")));

    // A shell at its prompt: its working folder, unless the title names one.
    const std::unique_ptr<QProcess> shell =
        startProgram(dir, {}, QStringLiteral("cd sub && /bin/sh -c 'read y; :'; :"));
    waitForGrandchildren(shell->processId());
    EXPECT_EQ(recorded("XTerm", QStringLiteral("Terminal"), shell.get()).value(kCurrentPath),
              QString(dir + QStringLiteral("/sub")));
    EXPECT_EQ(recorded("XTerm", QStringLiteral("user@host: ~/proj"), shell.get()).value(kCurrentPath),
              QString(home + QStringLiteral("/proj")));
    EXPECT_FALSE(recorded("XTerm", QStringLiteral("Terminal")).contains(kCurrentPath));
}

TEST_F(BuiltInPluginsTest, WebBrowsersGiveThePageTitle)
{
    const struct
    {
        const char* title;
        const char* page;
        const char* path;
    } cases[] = {
        {"Example Domain \xe2\x80\x94 Mozilla Firefox", "Example Domain", ""},
        {"News - Sport - Chromium", "News - Sport", ""},
        {"https://example.org/a?b=c - Chromium", "https://example.org/a?b=c", "https://example.org/a?b=c"},
        {"Mozilla Firefox", "Mozilla Firefox", ""},
    };
    for (const auto& c : cases) {
        const QVariantMap answer = recorded("firefox-esr", QString::fromUtf8(c.title));
        EXPECT_EQ(answer.value(QStringLiteral("WIN_NAME")).toString(), QString::fromUtf8(c.page)) << c.title;
        EXPECT_EQ(answer.value(kCurrentPath).toString(), QString::fromUtf8(c.path)) << c.title;
    }
}

TEST_F(BuiltInPluginsTest, WebBrowsersAnswerTheAddressOfTheLatestRecentVisitOfThePage)
{
    const QString config = home + QStringLiteral("/.config");
    const QString page = dir + QStringLiteral("/page one.html");
    const QByteArray pageUrl = QUrl::fromLocalFile(page).toEncoded();
    const std::vector<Visit> visits = {
        {"https://example.org/one", "One Visit", 1},
        {"https://example.org/old", "Twice", 3},
        {"https://example.org/new", "Twice", 1},
        {"https://example.org/ancient", "Long Ago", 120},
        {"https://user:secret@example.org/in?x=1", "Login", 1},
        {pageUrl.constData(), "Local Page", 2},
    };
    // The last used profile, not the first one.
    writeFile(config + QStringLiteral("/chromium/Local State"), R"({"profile": {"last_used": "Profile 1"}})");
    writeChromiumHistory(config + QStringLiteral("/chromium/Default/History"), {{"https://wrong.example/", "One Visit", 1}});
    const QString history = config + QStringLiteral("/chromium/Profile 1/History");
    writeChromiumHistory(history, visits);
    // The install's default profile, not the one marked default for older versions.
    writeFile(home + QStringLiteral("/.mozilla/firefox/profiles.ini"),
              "[Install4F96D1932A9F858E]\nDefault=abc.default-esr\nLocked=1\n\n"
              "[Profile1]\nName=default-esr\nIsRelative=1\nPath=abc.default-esr\n\n"
              "[Profile0]\nName=default\nIsRelative=1\nPath=xyz.default\nDefault=1\n");
    const auto older = writeFirefoxPlaces(home + QStringLiteral("/.mozilla/firefox/xyz.default/places.sqlite"),
                                          {{"https://wrong.example/", "One Visit", 1}});
    const auto places = writeFirefoxPlaces(home + QStringLiteral("/.mozilla/firefox/abc.default-esr/places.sqlite"),
                                           {{"https://example.net/one", "One Visit", 1},
                                            {"https://example.net/old", "Twice", 4},
                                            {"https://example.net/new", "Twice", 2},
                                            {"https://example.net/ancient", "Long Ago", 60},
                                            {"ftp://anon:pw@example.net/file", "Login", 1}});
    // No history, an empty file, a text file, another program's database.
    writeFile(config + QStringLiteral("/vivaldi/Default/History"), "");
    writeFile(config + QStringLiteral("/BraveSoftware/Brave-Browser/Default/History"),
              QByteArray("no database here\n").repeated(100));
    {
        QDir().mkpath(config + QStringLiteral("/microsoft-edge/Default"));
        SqliteFile foreign(config + QStringLiteral("/microsoft-edge/Default/History"));
        foreign.run("CREATE TABLE notes(url TEXT, title TEXT); INSERT INTO notes VALUES ('https://x/', 'One Visit')");
    }

    const struct
    {
        const char* plugin;
        const char* wmClass;
        const char* title;
        QByteArray path;
    } cases[] = {
        {"chromium", "Chromium", "One Visit - Chromium", "https://example.org/one"},
        {"chromium", "Chromium", "Twice - Chromium", "https://example.org/new"},
        {"chromium", "Chromium", "Long Ago - Chromium", ""},
        {"chromium", "Chromium", "Login - Chromium", "https://example.org/in?x=1"},
        {"chromium", "Chromium", "Local Page - Chromium", pageUrl},
        {"chromium", "Chromium", "Unvisited - Chromium", ""},
        {"firefox-esr", "Firefox-esr", "One Visit \xe2\x80\x94 Mozilla Firefox", "https://example.net/one"},
        {"firefox-esr", "Firefox-esr", "Twice \xe2\x80\x94 Mozilla Firefox", "https://example.net/new"},
        {"firefox-esr", "Firefox-esr", "Long Ago \xe2\x80\x94 Mozilla Firefox", ""},
        {"firefox-esr", "Firefox-esr", "Login \xe2\x80\x94 Mozilla Firefox", "ftp://example.net/file"},
        {"google-chrome", "Google-chrome", "One Visit - Google Chrome", ""},
        {"vivaldi-stable", "Vivaldi-stable", "One Visit - Vivaldi", ""},
        {"brave-browser", "Brave-browser", "One Visit - Brave", ""},
        {"microsoft-edge", "Microsoft-edge", "One Visit - Microsoft Edge", ""},
    };
    const auto check = [&] {
        for (const auto& c : cases) {
            const QVariantMap answer =
                recorded(c.plugin, QString::fromUtf8(c.title), nullptr, QString::fromUtf8(c.wmClass));
            EXPECT_EQ(answer.value(kCurrentPath).toString(), QString::fromUtf8(c.path)) << c.title;
            EXPECT_EQ(answer.value(QStringLiteral("WIN_NAME")).toString(),
                      QString::fromUtf8(c.title).section(QRegularExpression(QStringLiteral(" [-\u2014] ")), 0, 0))
                << c.title;
        }
    };
    check();

    // The browser holds its history locked, with a visit not yet committed: the plug-in never opens
    // the file itself (it could not), and the answers still come from a copy.
    const QByteArray bytes = fileBytes(history);
    SqliteFile browser(history);
    browser.run("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE; "
                "INSERT INTO urls(url, title, last_visit_time) VALUES ('https://example.org/u', 'One Visit', 1e17)");
    SqliteFile reader(history);
    ASSERT_FALSE(reader.exec("SELECT count(*) FROM urls"));
    EXPECT_EQ(reader.error(), QStringLiteral("database is locked"));
    check();
    EXPECT_EQ(fileBytes(history), bytes);
}

TEST_F(BuiltInPluginsTest, BrowserWindowKeepsItsPageAddressWhileItShowsThePage)
{
    const QString history = home + QStringLiteral("/.config/chromium/Default/History");
    QFile::remove(home + QStringLiteral("/.config/chromium/Local State"));
    QFile::remove(history);
    writeChromiumHistory(history, {{"https://example.org/long-read", "Long Read", 1}});
    const QString title = QStringLiteral("Long Read - Chromium");
    EXPECT_EQ(recorded("chromium", title, nullptr, QStringLiteral("Chromium")).value(kCurrentPath),
              QStringLiteral("https://example.org/long-read"));
    // Read for longer than the visit counts as recent: the window still shows that page.
    {
        SqliteFile db(history);
        db.run("UPDATE urls SET last_visit_time = last_visit_time - 7200000000");
    }
    EXPECT_EQ(recorded("chromium", title, nullptr, QStringLiteral("Chromium")).value(kCurrentPath),
              QStringLiteral("https://example.org/long-read"));
    // Another window with that title is another page, for all anyone knows.
    platform::FrontWindowInfo other;
    other.title = title;
    other.windowId = 0x1400007;
    other.wmClass = QStringLiteral("Chromium");
    front->setFrontWindow(other);
    EXPECT_FALSE(controller->pluginForName(QStringLiteral("chromium"))
                     ->executeSubroutineWithArgs(QStringLiteral("selected_files"), QVariantMap{})
                     .toMap()
                     .contains(kCurrentPath));
}

TEST_F(BuiltInPluginsTest, EveryShippedPluginCompilesAndRecordingOnesAnswerTheTitle)
{
    platform::FrontWindowInfo w;
    w.title = QStringLiteral("Some Window");
    front->setFrontWindow(w);
    const QList<std::shared_ptr<MYPlugin>> plugins = controller->plugins();
    for (const std::shared_ptr<MYPlugin>& plugin : plugins) {
        const auto* script = dynamic_cast<MYAppleScriptPlugin*>(plugin.get());
        ASSERT_TRUE(script && script->isValid()) << qPrintable(plugin->path());
        if (plugin->desc() == QStringLiteral("OpenCocoaApp"))
            continue;
        EXPECT_EQ(plugin->executeSubroutineWithArgs(QStringLiteral("selected_files"), QVariantMap{})
                      .toMap()
                      .value(QStringLiteral("WIN_NAME")),
                  w.title)
            << qPrintable(plugin->desc());
    }
    EXPECT_GT(plugins.size(), 2);
    for (const char* id : {"org.gnome.Nautilus", "org.kde.dolphin", "org.gnome.Terminal", "chromium",
                           "org.kde.okular", "org.xfce.mousepad"})
        EXPECT_TRUE(controller->pluginForName(QString::fromUtf8(id))) << id;
}

TEST_F(BuiltInPluginsTest, ApplicationPluginsAreFoundByTheIdsTheTrackerGives)
{
    const QString apps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const auto desktopFile = [&](const char* id, const char* extra = "") {
        QDir().mkpath(apps);
        QFile file(apps + u'/' + QString::fromUtf8(id) + QStringLiteral(".desktop"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Desktop Entry]\nType=Application\nName=") + id + "\n" + extra);
    };
    desktopFile("org.kde.okular");
    desktopFile("firefox-esr", "StartupWMClass=Firefox-esr\n");
    desktopFile("thunar");
    desktopFile("chromium");
    desktopFile("debian-xterm");
    const struct
    {
        const char* gtkApplicationId;
        const char* wmClass;
        const char* kind;
    } windows[] = {
        {"org.gnome.gedit", "Gedit", "TextEditor"},
        {"", "okular", "DocumentViewer"},
        {"", "Firefox-esr", "WebBrowser"},
        {"", "Chromium", "WebBrowser"},
        {"", "Thunar", "FileManager"},
        {"org.gnome.Nautilus", "Org.gnome.Nautilus", "FileManager"},
        {"", "XTerm", "Terminal"},
        {"org.gnome.Terminal", "Gnome-terminal", "Terminal"},
    };
    const auto text = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString kinds = platform::Bundle::main().builtInPlugInsPath() + QStringLiteral("/kinds/");
    for (const auto& w : windows) {
        const QString id =
            platform::identifyApplication(QString::fromUtf8(w.gtkApplicationId), QString::fromUtf8(w.wmClass))
                .id;
        const std::shared_ptr<MYPlugin> plugin = controller->pluginForName(id);
        ASSERT_TRUE(plugin) << w.wmClass << " is " << qPrintable(id);
        EXPECT_EQ(text(plugin->path()), text(kinds + QString::fromUtf8(w.kind) + QStringLiteral(".js")))
            << w.wmClass;
    }
}

TEST_F(BuiltInPluginsTest, OpenerRaisesTheWindowWithTheRecordedTitle)
{
    const auto win = [](quint32 id, const char* title, const char* wmClass) {
        platform::FrontWindowInfo w;
        w.windowId = id;
        w.title = QString::fromUtf8(title);
        w.wmClass = QString::fromUtf8(wmClass);
        return w;
    };
    const auto open = [&](const char* title, const char* app) {
        QVariantMap argument = {{QStringLiteral("CURRENT_URL"), QStringLiteral("title:x")}};
        if (title)
            argument.insert(QStringLiteral("WINDOW_TITLE"), QString::fromUtf8(title));
        if (app)
            argument.insert(QStringLiteral("APPLICATION_ID"), QString::fromUtf8(app));
        return controller->pluginForName(QStringLiteral("opencocoaapp"))
            ->executeSubroutineWithArgs(QStringLiteral("open_path"), argument);
    };
    windows->setWindows({win(1, "notes.txt - Editor", "Viewer"), win(2, "notes.txt - Editor", "Editor"),
                         win(3, "* Draft - Mail", "Mail")});
    EXPECT_EQ(open("notes.txt - Editor", "org.example.Editor"), QVariant(1));
    EXPECT_EQ(windows->activated(), QList<quint32>{2});
    EXPECT_EQ(open("NOTES.TXT - editor", nullptr), QVariant(1)); // the front one of the two now
    EXPECT_EQ(open("draft - mail", "Mail"), QVariant(1));
    EXPECT_EQ(windows->activated(), (QList<quint32>{2, 2, 3}));
    EXPECT_EQ(open("Report", nullptr), QVariant(0));
    EXPECT_EQ(open(nullptr, "Mail"), QVariant(0));
    EXPECT_EQ(windows->activated().size(), 3);
}

// On the display: a window whose _NET_WM_PID names a program started with a file on its command line.
class BuiltInPluginsX11Test : public X11DisplayTest
{
};

TEST_F(BuiltInPluginsX11Test, CurrentApplicationAnswersTheFileOnTheCommandLineOfTheFrontWindowsProgram)
{
    QTemporaryDir tmp;
    const QString dir = QDir(tmp.path()).canonicalPath();
    QFile file(dir + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const std::unique_ptr<QProcess> program = startProgram(dir, {QStringLiteral("notes.txt")});

    TestWindow o;
    o.netName = QByteArray("Viewer");
    o.wmClass = QByteArray("viewer\0Viewer\0", 14);
    o.pid = uint32_t(program->processId());
    const xcb_window_t w = x->create(o);
    x->focus(w);

    MYPluginController controller; // sees the desktop's front window
    const QVariantMap answer =
        controller.pluginForName(QStringLiteral("CurrentCocoaApp"))
            ->executeSubroutineWithArgs(
                QStringLiteral("selected_files"),
                QVariantMap{{QStringLiteral("IS_IMPORTANT"), 1}, {QStringLiteral("IS_MANUAL"), 1}})
            .toMap();
    EXPECT_EQ(answer, (QVariantMap{{QStringLiteral("APP_NAME"), QStringLiteral("Viewer")},
                                   {QStringLiteral("WIN_NAME"), QStringLiteral("Viewer")},
                                   {kCurrentPath, QString(dir + QStringLiteral("/notes.txt"))}}));
}
