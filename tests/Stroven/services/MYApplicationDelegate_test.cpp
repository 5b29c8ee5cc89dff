#include "Stroven/services/MYApplicationDelegate.h"

#include "Stroven/foundation/mymacros.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/ipc/ApplicationClient.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/ipc/DesktopIntegration.h"
#include "platform/plist/PropertyList.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

using platform::dialogs::AlertStyle;
using platform::dialogs::DialogEngine;
using platform::dialogs::FakeDialogEngine;
using platform::ipc::ApplicationClient;
using platform::ipc::ApplicationService;
using platform::ipc::CallResult;
using platform::ipc::FrontWindowAccess;
using stroven::MYApplicationDelegate;

namespace {

class TestDelegate : public MYApplicationDelegate
{
public:
    using MYApplicationDelegate::MYApplicationDelegate;

    bool doOpenMostRecentDocument(const QUrl& url) override { return accepted.contains(url); }
    bool applicationOpenLocation(const QUrl& url) override
    {
        locations.append(url);
        return url.host() == QLatin1String("ok");
    }
    bool applicationOpenFile(const QString& path) override
    {
        files.append({path, requestedSearchString()});
        return true;
    }
    QList<QUrl> recentDocumentURLs() const override { return recent; }
    bool openDocumentWithContentsOfURLDisplay(const QUrl& url, bool display, QString* error) override
    {
        opened.append(url);
        EXPECT_TRUE(display);
        if (!openSucceeds)
            *error = QStringLiteral("damaged");
        return openSucceeds;
    }
    void saveSharedDataStore() override { ++storeSaves; }
    FrontWindowAccess frontWindowAccess() const override { return access; }
    void openURL(const QUrl& url) override { openedURLs.append(url); }

    QList<QUrl> accepted;
    QList<QUrl> recent;
    QList<QUrl> opened;
    bool openSucceeds = true;
    QList<QUrl> locations;
    QList<QPair<QString, QString>> files;
    int storeSaves = 0;
    FrontWindowAccess access = FrontWindowAccess::NotReported;
    QList<QUrl> openedURLs;
};

class ClickTarget : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void statusClicked(QObject* sender) { senders.append(sender); }
    QList<QObject*> senders;
};

class MYApplicationDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto engine = std::make_unique<FakeDialogEngine>();
        dialogs = engine.get();
        DialogEngine::setInstance(std::move(engine));
        service = std::make_unique<ApplicationService>(tessivar::test::uniqueServiceName());
        delegate = std::make_unique<TestDelegate>(*service);
    }
    void TearDown() override
    {
        delegate.reset();
        DialogEngine::setInstance(nullptr);
    }

    FakeDialogEngine* dialogs = nullptr;
    std::unique_ptr<ApplicationService> service;
    std::unique_ptr<TestDelegate> delegate;
};

TEST_F(MYApplicationDelegateTest, StatusItemIsBuiltFromTheFirstMenuItem)
{
    struct Row
    {
        const char* name;
        bool hidden;
        QString richTitle;
        QString title;
        bool target;
        bool submenu;
    };
    const Row rows[] = {
        {"hidden first item", true, {}, QStringLiteral("Recording"), true, true},
        {"empty rich title", false, {}, QStringLiteral("Recording"), true, false},
        {"rich title", false, QStringLiteral("<b>Paused</b>"), QStringLiteral("Paused"), true, true},
        {"no target", false, {}, QStringLiteral("Off"), false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestDelegate d(*service);
        QMenu menu;
        QMenu submenu;
        ClickTarget target;
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::black);
        QAction* item = menu.addAction(QIcon(pixmap), row.title);
        menu.addAction(QStringLiteral("second"));
        item->setVisible(!row.hidden);
        item->setProperty("attributedTitle", row.richTitle);
        if (row.target) {
            item->setProperty("target", QVariant::fromValue<QObject*>(&target));
            item->setProperty("action", QByteArray("statusClicked"));
        }
        if (row.submenu)
            item->setMenu(&submenu);
        d.setStatusBarMenu(&menu);
        d.applicationDidFinishLaunching();

        QSystemTrayIcon* status = d.statusBarItem();
        if (row.hidden) {
            EXPECT_EQ(status, nullptr);
            continue;
        }
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->toolTip(), row.richTitle.isEmpty() ? row.title : row.richTitle);
        EXPECT_TRUE(status->icon().isMask());
        EXPECT_EQ(status->contextMenu(), row.submenu ? &submenu : nullptr);
        emit status->activated(QSystemTrayIcon::Context);
        emit status->activated(QSystemTrayIcon::Trigger);
        EXPECT_EQ(target.senders, row.target ? QList<QObject*>{status} : QList<QObject*>{});
    }

    delegate->applicationDidFinishLaunching();
    EXPECT_EQ(delegate->statusBarItem(), nullptr) << "no status menu, no status item";
}

class DelegateOverTheBus : public MYApplicationDelegateTest
{
protected:
    void SetUp() override
    {
        if (!tessivar::test::haveSessionBus())
            GTEST_SKIP() << "no session bus";
        MYApplicationDelegateTest::SetUp();
        ASSERT_EQ(service->claim(), ApplicationService::Claim::Claimed);
        client = std::make_unique<ApplicationClient>(service->serviceName());
    }

    std::unique_ptr<ApplicationClient> client;
};

TEST_F(DelegateOverTheBus, OpenLocationRefusesUnparsableURLsWithTheError)
{
    delegate->applicationDidFinishLaunching();
    struct Case
    {
        const char* url;
        bool reachesHook;
        int errorNumber;
    };
    const Case cases[] = {
        {"vovuzorad://ok/open?recid=1", true, 0},
        {"vovuzorad://elsewhere/open", true, -1708},
        // What does not parse is refused, never reported as handled.
        {"", false, -1708},
        {"no scheme at all", false, -1708},
        {"relative/path", false, -1708},
        {"http://exa mple.com/", false, -1708}, // invalid in strict parsing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        delegate->locations.clear();
        const CallResult result = client->openLocation(QString::fromUtf8(c.url));
        EXPECT_EQ(result.ok, c.errorNumber == 0) << result.errorName.toStdString();
        EXPECT_EQ(result.errorNumber, c.errorNumber);
        if (c.errorNumber) {
            EXPECT_EQ(result.errorText, QStringLiteral("error handling this URL"));
        }
        EXPECT_EQ(delegate->locations.size(), c.reachesHook ? 1 : 0);
    }

    // A caller of another Unix user never reaches the delegate.
    delegate->locations.clear();
    service->setPeerUidLookup([](const QString&) { return std::optional<uint>(); });
    EXPECT_FALSE(client->openLocation(QStringLiteral("vovuzorad://ok/x")).ok);
    EXPECT_TRUE(delegate->locations.isEmpty());
}

TEST_F(DelegateOverTheBus, RequestsWaitUntilLaunchingHasFinished)
{
    service->post(
        {{platform::ipc::ApplicationRequest::Kind::OpenFile, QStringLiteral("/own/j.tessivar"), {}}});
    QCoreApplication::processEvents();
    EXPECT_TRUE(delegate->files.isEmpty());
    delegate->applicationDidFinishLaunching();
    // The search text is there while the file opens, and only then.
    EXPECT_TRUE(client->openFile(QStringLiteral("/x/j.tessivar"), QStringLiteral("find me")).ok);
    EXPECT_TRUE(client->openFile(QStringLiteral("/x/k.tessivar"), QString()).ok);
    const QList<QPair<QString, QString>> expected{
        {QStringLiteral("/own/j.tessivar"), QString()},
        {QStringLiteral("/x/j.tessivar"), QStringLiteral("find me")},
        {QStringLiteral("/x/k.tessivar"), QString()}};
    EXPECT_EQ(delegate->files, expected);
    EXPECT_TRUE(delegate->requestedSearchString().isNull());
}

TEST_F(MYApplicationDelegateTest, OpenMostRecentDocumentTakesTheFirstAccepted)
{
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/r/a.txt"));
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/r/b.tessiview"));
    const QUrl c = QUrl::fromLocalFile(QStringLiteral("/r/c.tessivar"));
    struct Case
    {
        const char* name;
        QList<QUrl> accepted;
        bool openSucceeds;
        bool answer;
        QList<QUrl> opened;
    };
    const Case cases[] = {
        {"only the third accepted", {c}, true, true, {c}},
        {"the first accepted wins", {b, c}, true, true, {b}},
        {"none accepted", {}, true, false, {}},
        {"the open fails", {c}, false, false, {c}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        delegate->recent = {a, b, c};
        delegate->accepted = k.accepted;
        delegate->openSucceeds = k.openSucceeds;
        delegate->opened.clear();
        EXPECT_EQ(delegate->openMostRecentDocument(), k.answer);
        EXPECT_EQ(delegate->opened, k.opened);
    }
    delegate->recent.clear();
    delegate->accepted = {c};
    EXPECT_FALSE(delegate->openMostRecentDocument());
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(MYApplicationDelegateTest, DockIconSwitchIsAUserSettingForTheNextLaunch)
{
    const QString infoPlist =
        QString(qEnvironmentVariable("TESSIVAR_BUNDLE_ROOT") + QStringLiteral("/share/tessivar/Info.plist"));
    const QByteArray bundleBefore = fileBytes(infoPlist);
    ASSERT_FALSE(bundleBefore.isEmpty());

    QSignalSpy announced(delegate.get(), &MYApplicationDelegate::displayDockIconChanged);
    delegate->applicationDidFinishLaunching();
    EXPECT_TRUE(delegate->displayDockIcon()) << "the bundle says LSUIElement false";
    EXPECT_EQ(announced.size(), 1);

    QAction off;
    off.setCheckable(true);
    off.setChecked(false);
    delegate->toggleDockIcon(&off);
    EXPECT_TRUE(delegate->displayDockIcon()) << "takes effect at the next launch";
    platform::UserDefaults onDisk(platform::UserDefaults::standard().filePath());
    EXPECT_TRUE(onDisk.boolForKey(QStringLiteral("LSUIElement")));
    EXPECT_EQ(fileBytes(infoPlist), bundleBefore) << "the bundle is never written";

    TestDelegate next(*service);
    next.applicationDidFinishLaunching();
    EXPECT_FALSE(next.displayDockIcon());

    QCheckBox on;
    on.setChecked(true);
    next.toggleDockIcon(&on);
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("LSUIElement")));
    TestDelegate third(*service);
    third.applicationDidFinishLaunching();
    EXPECT_TRUE(third.displayDockIcon());
}

TEST_F(MYApplicationDelegateTest, LaunchAtLoginSwitchesTheAutostartEntry)
{
    const QString entry = platform::ipc::autostartFilePath();
    QAction item;
    item.setCheckable(true);

    item.setChecked(true);
    delegate->toggleLaunchAtLogin(&item);
    ASSERT_TRUE(QFile::exists(entry));
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString exec =
        platform::ipc::desktopEntryValue(QString::fromUtf8(file.readAll()), QStringLiteral("Exec"));
    EXPECT_EQ(platform::ipc::desktopExecProgram(exec), MYApplicationDelegate::programPath());
    EXPECT_TRUE(delegate->launchAtLogin());

    item.setChecked(false);
    delegate->toggleLaunchAtLogin(&item);
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(delegate->launchAtLogin());
    // No sender is a switch that is off.
    delegate->toggleLaunchAtLogin(nullptr);
    EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(MYApplicationDelegateTest, UIScriptingCheckExplainsOnceUnlessAsked)
{
    const QString key = MYApplicationDelegate::uiScriptingSuppressionKey();
    EXPECT_EQ(key, QStringLiteral("do_not_check_ui_scripting_0.1"));
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    QAction menuItem;
    QPushButton button;
    QTimer notAControl;

    // An unprompted check explains, whatever the answer, and then keeps quiet.
    dialogs->answer(2);
    delegate->checkUIScripting(nullptr);
    ASSERT_EQ(dialogs->requests().size(), 1);
    const platform::dialogs::DialogRequest shown = dialogs->requests().constFirst();
    EXPECT_EQ(shown.style, AlertStyle::Warning);
    EXPECT_EQ(shown.buttons, (QStringList{QStringLiteral("OK"), QStringLiteral("Tell me more"),
                                          QStringLiteral("Done, don't bother me")}));
    EXPECT_TRUE(shown.title.contains(QStringLiteral("Tessivar")));
    EXPECT_TRUE(shown.informativeText.contains(QStringLiteral("_NET_ACTIVE_WINDOW")));
    EXPECT_FALSE(QString(shown.title + shown.informativeText).contains(QStringLiteral("${")));
    EXPECT_TRUE(defaults.boolForKey(key));
    delegate->checkUIScripting(nullptr);
    delegate->checkUIScripting(&notAControl);
    EXPECT_EQ(dialogs->requests().size(), 1);

    // Menu items and buttons always ask; "Tell me more" opens the support page.
    dialogs->answer(1);
    delegate->checkUIScripting(&menuItem);
    dialogs->answer(0);
    delegate->checkUIScripting(&button);
    EXPECT_EQ(dialogs->requests().size(), 3);
    ASSERT_EQ(delegate->openedURLs.size(), 1);
    EXPECT_EQ(delegate->openedURLs.constFirst().path(),
              QStringLiteral("/support/enable-ui-scripting-access/"));

    // Each reason has its own explanation.
    delegate->access = FrontWindowAccess::WaylandSession;
    delegate->checkUIScripting(&menuItem);
    EXPECT_TRUE(dialogs->requests().constLast().informativeText.contains(QStringLiteral("Wayland")));
}

TEST_F(MYApplicationDelegateTest, UIScriptingCheckIsQuietWhenTheFrontWindowIsSeen)
{
    delegate->access = FrontWindowAccess::Available;
    delegate->checkUIScripting(nullptr);
    EXPECT_TRUE(dialogs->requests().isEmpty());
    EXPECT_FALSE(
        platform::UserDefaults::standard().boolForKey(MYApplicationDelegate::uiScriptingSuppressionKey()))
        << "a later problem is still explained";

    QAction menuItem;
    delegate->checkUIScripting(&menuItem);
    ASSERT_EQ(dialogs->requests().size(), 1);
    EXPECT_EQ(dialogs->requests().constFirst().style, AlertStyle::Informational);
    EXPECT_EQ(dialogs->requests().constFirst().buttons, QStringList{QStringLiteral("OK")});
}

TEST_F(MYApplicationDelegateTest, TerminationSavesTheStoreHookAndTheDefaultsOnce)
{
    platform::UserDefaults::standard().setObjectForKey(QStringLiteral("yes"), QStringLiteral("unsaved_key"));
    delegate->applicationWillTerminate();
    delegate->applicationWillTerminate();
    EXPECT_EQ(delegate->storeSaves, 1);
    platform::UserDefaults onDisk(platform::UserDefaults::standard().filePath());
    EXPECT_EQ(onDisk.stringForKey(QStringLiteral("unsaved_key")), QStringLiteral("yes"));
}

TEST_F(MYApplicationDelegateTest, ContextAndCommands)
{
    stroven::set_appctx(QStringLiteral("top10_in_control"), true);
    EXPECT_EQ(delegate->applicationContext().value(QStringLiteral("top10_in_control")), QVariant(true));
    EXPECT_EQ(MYApplicationDelegate::applicationDelegate(), delegate.get());

    delegate->goToHomePage(nullptr);
    EXPECT_TRUE(delegate->openedURLs.isEmpty()) << "no HOME_PAGE, nothing opens";
    platform::UserDefaults::standard().setObjectForKey(QStringLiteral("https://example.org/home"),
                                                       QStringLiteral("HOME_PAGE"));
    delegate->goToHomePage(nullptr);
    delegate->sendBugReport(nullptr);
    ASSERT_EQ(delegate->openedURLs.size(), 2);
    EXPECT_EQ(delegate->openedURLs.at(0), QUrl(QStringLiteral("https://example.org/home")));
    EXPECT_EQ(delegate->openedURLs.at(1).scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(delegate->openedURLs.at(1).query(), QStringLiteral("subject=BUG+REPORT"));

    delegate.reset();
    EXPECT_EQ(MYApplicationDelegate::applicationDelegate(), nullptr);
}

TEST(MYApplicationDelegateDefaults, RegistersTheBundlesDefaults)
{
    // A bundle of the test's own, before anything reads the bundle.
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("share/tessivar"))));
    ASSERT_TRUE(platform::plist::write(QVariantMap{{QStringLiteral("do_record"), true}},
                                       root.filePath(QStringLiteral("share/tessivar/Defaults.plist"))));
    ::setenv("TESSIVAR_BUNDLE_ROOT", root.path().toLocal8Bit().constData(), 1);
    ApplicationService service(tessivar::test::uniqueServiceName());
    MYApplicationDelegate delegate(service);
    EXPECT_EQ(platform::UserDefaults::standard().registeredDefaults(),
              (QVariantMap{{QStringLiteral("do_record"), true}}));
}

} // namespace

#include "MYApplicationDelegate_test.moc"
