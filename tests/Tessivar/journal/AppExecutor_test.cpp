// Reopening recorded items: which plug-in is asked with what, and when the workspace opens the item.
#include "Tessivar/journal/AppExecutor.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/services/MYPluginController.h"
#include "Tessivar/journal/JournalDocuments.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/VirtualClock.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/workspace/FakeWorkspace.h"

#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using platform::workspace::FakeWorkspace;
using platform::workspace::Workspace;
using stroven::GlobalEnv;
using tessivar::AppExecutor;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// Knows only the desktop files it was given; the others fail as unknown applications do.
class Desktop : public FakeWorkspace
{
public:
    QStringList applications;

protected:
    bool openWithApplication(const QList<QUrl>& urls, const QString& application) override
    {
        FakeWorkspace::openWithApplication(urls, application);
        return applications.contains(application);
    }
};

class OpenedItems : public QObject
{
    Q_OBJECT
public:
    QStringList urls;
    Q_INVOKABLE void didOpenURL(const QString& url) { urls << url; }
};

class Notes : public tessivar::JournalDocuments
{
public:
    QList<tessivar::JournalHandle*> openJournals() const override { return {}; }
    QList<QUrl> recentDocumentURLs() const override { return {}; }
    tessivar::JournalHandle* openDocument(const QUrl&, bool, QString*) override { return nullptr; }
    tessivar::JournalHandle* openUntitledDocument(QString*) override { return nullptr; }
    bool openNoteDocument(const QString& path, QString*) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

class AppExecutorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(userDir.isValid() && bundleDir.isValid());
        GlobalEnv::setValue(S("APP_SUPPORT_PLUGINS"), userDir.path());
        GlobalEnv::setValue(S("APP_PLUGINS"), bundleDir.path());
        auto engine = std::make_unique<Desktop>();
        desktop = engine.get();
        desktop->applications << S("org.gnome.Evince");
        Workspace::setShared(std::move(engine));
        auto dialogEngine = std::make_unique<platform::dialogs::FakeDialogEngine>();
        dialogs = dialogEngine.get();
        platform::dialogs::DialogEngine::setInstance(std::move(dialogEngine));
        executor.pluginController = &plugins;
        executor.delegate = &items;
        executor.documents = &notes;
    }
    void TearDown() override
    {
        Workspace::setShared(nullptr);
        platform::dialogs::DialogEngine::setInstance(nullptr);
        platform::Clock::setShared(nullptr);
        platform::UserDefaults::standard().removeObjectForKey(AppExecutor::kScriptRunnerKey);
    }

    // A user plug-in whose open_path is the body.
    void plugin(const QString& file, const QString& body)
    {
        QFile script(QDir(userDir.path()).filePath(file));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString(S("function open_path(info) { ") + body + S(" }")).toUtf8());
        script.close();
        plugins.loadPlugins();
    }
    QList<QUrl> allOpened() const
    {
        QList<QUrl> urls = desktop->opened;
        for (const auto& with : desktop->openedWith)
            urls += with.first;
        return urls;
    }

    QTemporaryDir userDir, bundleDir;
    Desktop* desktop = nullptr;
    platform::dialogs::FakeDialogEngine* dialogs = nullptr;
    stroven::MYPluginController plugins;
    OpenedItems items;
    Notes notes;
    AppExecutor executor;
};

TEST_F(AppExecutorTest, FileByExtensionPlugInElseDefaultApplication)
{
    const QString pdf = S("file:///tmp/Report%20One.pdf");
    executor.openURL(pdf);
    EXPECT_EQ(desktop->opened, QList<QUrl>{QUrl::fromLocalFile(S("/tmp/Report One.pdf"))});
    // Without an application, the extension plug-in's name is no desktop file: the default opens it.
    ASSERT_EQ(desktop->openedWith.size(), 1);
    EXPECT_EQ(desktop->openedWith[0].second, S("OpenExtension.pdf"));
    EXPECT_EQ(items.urls, QStringList{pdf});

    // Blanks around the text: the extension plug-in is still asked, and after the workspace the
    // delegate hears the trimmed text.
    desktop->opened.clear();
    desktop->openedWith.clear();
    executor.openURL(S(" \t") + pdf + S("\n "));
    ASSERT_EQ(desktop->openedWith.size(), 1);
    EXPECT_EQ(desktop->openedWith[0].second, S("OpenExtension.pdf"));
    EXPECT_EQ(desktop->opened, QList<QUrl>{QUrl::fromLocalFile(S("/tmp/Report One.pdf"))});
    EXPECT_EQ(items.urls.last(), pdf);

    desktop->opened.clear();
    desktop->openedWith.clear();
    plugin(S("openextension.PDF.js"),
           S("return info.CURRENT_URL === '%1' && info.CURRENT_PATH === '/tmp/Report One.pdf' ? 1 : 0;").arg(pdf));
    for (const QString& padded : {QString(pdf + S("\n ")), QString(S(" \t") + pdf + S("\n "))}) {
        executor.openURL(padded);
        EXPECT_TRUE(allOpened().isEmpty()) << qPrintable(padded);
        // Opened by the plug-in: the delegate hears the text as it was given.
        EXPECT_EQ(items.urls.last(), padded);
    }
}

TEST_F(AppExecutorTest, WindowTitlesAreDecodedAndGoToTheWindowPlugIn)
{
    struct Case
    {
        QString text;
        QString title;
        bool opened;
    };
    const QList<Case> cases = {
        {S(" title:%20%20Caf%C3%A9%20%E2%80%94%20Notes%20 "), S("Café — Notes"), true},
        // Not UTF-8: the raw text stays the title.
        {S("title:Bad%FFTitle"), S("Bad%FFTitle"), true},
        {S("title:Other"), S("Something else"), false},
    };
    for (const Case& c : cases) {
        desktop->opened.clear();
        desktop->openedWith.clear();
        plugin(S("OpenCocoaApp.js"),
               S("return info.WINDOW_TITLE + '|' + info.APPLICATION_ID === '%1|org.gnome.gedit' ? 1 : 0;").arg(c.title));
        executor.openURL(c.text, S("org.gnome.gedit"));
        EXPECT_EQ(allOpened().isEmpty(), c.opened) << qPrintable(c.text);
    }
}

TEST_F(AppExecutorTest, NotesOpenInTheProgramAndReachNoPlugIn)
{
    plugin(S("OpenExtension.tessinoted.js"), S("return 1;"));
    executor.openURL(S("file:///home/me/Notes/Idea.TESSINOTED"));
    EXPECT_EQ(notes.opened, QStringList{S("/home/me/Notes/Idea.TESSINOTED")});
    EXPECT_TRUE(allOpened().isEmpty());
    EXPECT_EQ(items.urls, QStringList{S("file:///home/me/Notes/Idea.TESSINOTED")});
}

TEST_F(AppExecutorTest, AnswersOtherThanANonZeroIntegerFallBackToTheWorkspace)
{
    struct Case
    {
        const char* body;
        bool workspace;
    };
    const Case cases[] = {
        {"return 0;", true},
        {"return;", true},
        {"return { FILE_LIST: ['/tmp/a'] };", true},
        {"while (true) {}", true},
        {"return 1;", false},
        {"return '2';", false},
    };
    for (const Case& c : cases) {
        desktop->opened.clear();
        desktop->openedWith.clear();
        plugin(S("org.gnome.Evince.js"), S(c.body));
        executor.openURL(S("file:///tmp/a.pdf"), S("org.gnome.Evince"));
        EXPECT_EQ(!allOpened().isEmpty(), c.workspace) << c.body;
        if (c.workspace)
            EXPECT_EQ(items.urls.last(), S("file:///tmp/a.pdf"));
    }
}

TEST_F(AppExecutorTest, TheWorkspaceOpensWithTheNamedApplicationElseTheDefault)
{
    const QUrl file = QUrl::fromLocalFile(S("/tmp/a.pdf"));
    executor.openURL(S("file:///tmp/a.pdf"), S("org.gnome.Evince"));
    ASSERT_EQ(desktop->openedWith.size(), 1);
    EXPECT_EQ(desktop->openedWith[0], qMakePair(QList<QUrl>{file}, S("org.gnome.Evince")));
    EXPECT_TRUE(desktop->opened.isEmpty());

    executor.openURL(S("https://example.com/x"), S("no.such.App"));
    EXPECT_EQ(desktop->opened, QList<QUrl>{QUrl(S("https://example.com/x"))});
}

TEST_F(AppExecutorTest, UnusableItemsAreLoggedAndStillReported)
{
    tessivar::test::LogCapture log;
    executor.openURL(S("http://exa mple.com/%zz"));
    EXPECT_TRUE(log.contains(S("invalid URL: http://exa mple.com/%zz")));
    EXPECT_TRUE(allOpened().isEmpty());
    EXPECT_EQ(items.urls, QStringList{S("http://exa mple.com/%zz")});

    // Nothing could start it: logged, the user is told which item, the delegate still hears of it.
    desktop->succeeds = false;
    executor.openURL(S("https://example.com/y"));
    EXPECT_TRUE(log.contains(S("could not open https://example.com/y")));
    ASSERT_EQ(dialogs->requests().size(), 1);
    EXPECT_TRUE(dialogs->requests()[0].informativeText.contains(S("https://example.com/y")));
    EXPECT_EQ(items.urls.last(), S("https://example.com/y"));
}

// A compiled script is not opened: 0.3 s later the runner named by the setting gets its path as its one
// argument. The fake runner writes its arguments, one a line, beside itself.
TEST_F(AppExecutorTest, CompiledScriptsRunThroughTheScriptRunner)
{
    auto clock = std::make_unique<platform::VirtualClock>();
    platform::VirtualClock* time = clock.get();
    platform::Clock::setShared(std::move(clock));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(S("it's a \"runner\" $HOME;x"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString output = dir.filePath(S("argv.txt"));
    const QString runner = folder + S("/fake osascript");
    QFile script(runner);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QString(S("#!/bin/sh\necho \"$#\" > '%1.part'\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1.part'; "
                           "done\nmv '%1.part' '%1'\n")).arg(output).toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    platform::UserDefaults::standard().setObjectForKey(runner, AppExecutor::kScriptRunnerKey);

    const QString path = folder + S("/Job \"one\" & 'two' `date`.SCPT");
    const QString url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    executor.openURL(url);
    EXPECT_TRUE(allOpened().isEmpty()) << "the script is not opened";
    EXPECT_EQ(items.urls, QStringList{url});
    EXPECT_TRUE(executor.executingAS());
    time->advance(0.29);
    EXPECT_FALSE(QFileInfo::exists(output)) << "not before 0.3 s";
    time->advance(0.02);
    EXPECT_FALSE(executor.executingAS());
    // The runner is not waited for: its file appears when it has run.
    for (int i = 0; i < 500 && !QFileInfo::exists(output); ++i)
        QTest::qWait(10);
    QFile written(output);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the runner ran";
    EXPECT_EQ(QString::fromUtf8(written.readAll()), S("1\n") + path + S("\n"));

    // A runner that cannot start is logged, nothing else: no alert, no workspace.
    tessivar::test::LogCapture log;
    platform::UserDefaults::standard().setObjectForKey(dir.filePath(S("missing runner")), AppExecutor::kScriptRunnerKey);
    executor.openURL(S("file:///tmp/x.scpt"));
    time->advance(0.3);
    EXPECT_TRUE(log.contains(S("could not start ") + dir.filePath(S("missing runner")) + S(" for /tmp/x.scpt")));
    EXPECT_TRUE(dialogs->requests().isEmpty());
    EXPECT_TRUE(allOpened().isEmpty());

    // Without the setting the runner is the one the program always named.
    platform::UserDefaults::standard().removeObjectForKey(AppExecutor::kScriptRunnerKey);
    EXPECT_EQ(AppExecutor::scriptRunner(), S("/usr/bin/osascript"));
}

} // namespace

#include "AppExecutor_test.moc"
