#include "Stroven/SSBViews/SSBDocumentWebView.h"

#include "WebTestSupport.h"
#include "platform/bundle/Bundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/events/NotificationCenter.h"
#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"

#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace stroven;
using namespace tessivar::test;

namespace {

struct RecordingDelegate : SSBWebViewDelegate
{
    QList<platform::URLRequest> jsonRequests;
    QList<platform::URLRequest> dataRequests;
    QList<QPair<QString, QVariant>> messages;

    bool respondsToHook(Hook hook) const override
    {
        return hook == Hook::JSONRequest || hook == Hook::DataRequest || hook == Hook::MessageWithData;
    }
    QVariant webviewHandleJSONRequest(SSBDocumentWebView*, const platform::URLRequest& r) override
    {
        jsonRequests.append(r);
        return QVariantList{1, 2};
    }
    std::optional<QByteArray> webviewHandleDataRequest(SSBDocumentWebView*, const platform::URLRequest& r) override
    {
        dataRequests.append(r);
        return QByteArray("ok");
    }
    QVariant webviewHandleMessageWithData(SSBDocumentWebView*, const QString& message, const QVariant& data) override
    {
        messages.append({message, data});
        return QVariantMap{{QStringLiteral("echo"), data}};
    }
};

class CountingView : public SSBDocumentWebView
{
public:
    using SSBDocumentWebView::SSBDocumentWebView;
    int starts = 0;
    int stops = 0;
    QList<QUrl> links;
    void startWebView() override { ++starts; }
    void stopWebView() override { ++stops; }
    bool handleLink(const QUrl& url) override
    {
        links.append(url);
        return false;
    }
};

// A woken view showing the fixture page, its load finished.
std::unique_ptr<CountingView> openPage(const QString& name, SSBWebViewDelegate* delegate = nullptr,
                                       const QStringList& injected = {})
{
    auto view = std::make_unique<CountingView>();
    view->setBundlePath(fixture(name));
    view->setInjectedFiles(injected);
    view->setDelegate(delegate);
    view->resize(400, 300);
    EXPECT_TRUE(waitForLoad(*view, [&] { view->awakeFromNib(); }));
    return view;
}

const QString kSyncGet = QStringLiteral(
    "(function(u){var x=new XMLHttpRequest();x.open('GET',u,false);try{x.send();}catch(e){return 'error';}"
    "return x.status+':'+x.responseText;})('%1')");

} // namespace

TEST(SSBDocumentWebView, PagePathFromBundlePathAndBaseFolder)
{
    const QString contents = platform::Bundle::main().contentsPath();
    struct Case { QString base; QString bundlePath; QString expected; };
    const QList<Case> cases{
        {QString(), QStringLiteral("Resources/page.html"), contents + QStringLiteral("/Resources/page.html")},
        {QString(), QStringLiteral("/abs/page.html"), QStringLiteral("/abs/page.html")},
        {QStringLiteral("/base"), QStringLiteral("web/page.html"), QStringLiteral("/base/web/page.html")},
        {QStringLiteral("/base"), QStringLiteral("/abs/page.html"), QStringLiteral("/base//abs/page.html")},
    };
    for (const Case& c : cases) {
        platform::UserDefaults::standard().setObjectForKey(c.base.isEmpty() ? QVariant() : QVariant(c.base),
                                                           QStringLiteral("SSB_BASE_PATH"));
        SSBDocumentWebView view;
        view.setBundlePath(c.bundlePath);
        view.awakeFromNib();
        EXPECT_EQ(view.bundlePath(), c.expected) << qPrintable(c.bundlePath);
    }
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("SSB_BASE_PATH"));
    LogCapture log;
    SSBDocumentWebView unset;
    unset.awakeFromNib();
    EXPECT_TRUE(log.contains(QStringLiteral("bundlePath not set")));
}

TEST(SSBDocumentWebView, SchemeRequestsCarryTheInstanceIdOtherHostsDoNot)
{
    RecordingDelegate delegate;
    auto view = openPage(QStringLiteral("page.html"), &delegate);
    EXPECT_EQ(evaluate(*view, kSyncGet.arg(QStringLiteral("/ssb-json/allEntries.json"))).toString(),
              QStringLiteral("200:[1,2]"));
    ASSERT_EQ(delegate.jsonRequests.size(), 1);
    EXPECT_EQ(delegate.jsonRequests[0].url, QUrl(QStringLiteral("ssb-json:///allEntries.json")));
    EXPECT_EQ(delegate.jsonRequests[0].url.host(), QString());
    EXPECT_EQ(delegate.jsonRequests[0].url.path(), QStringLiteral("/allEntries.json"));
    EXPECT_EQ(delegate.jsonRequests[0].header("ssb-instanceid"), view->instanceID().toUtf8());

    LoopbackHttpServer server([](const auto&) { return LoopbackHttpServer::answer(200, "<p>remote</p>", "text/html"); });
    waitForLoad(*view, [&] { view->loadURL(QUrl(QString::fromLatin1(server.url("/page")))); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !server.requests().isEmpty(); }, kPageWaitMs));
    EXPECT_FALSE(server.requests()[0].headers.contains("ssb-instanceid"));
    EXPECT_FALSE(server.requests()[0].headers.contains("access-control-allow-origin"));
}

TEST(SSBDocumentWebView, MessagesArriveInOrderAndWaitForTheLock)
{
    auto view = openPage(QStringLiteral("page.html"));
    evaluate(*view, QStringLiteral("ssbevent_lock(); true"));
    view->sendMessageWithObject(QStringLiteral("first"), QVariantList{QStringLiteral("a")});
    view->sendMessageWithObject(QStringLiteral("it's"), QStringLiteral("quote ' \" </script>"));
    view->sendMessageWithObject(QStringLiteral("updated"));
    QTest::qWait(350);
    EXPECT_EQ(evaluate(*view, QStringLiteral("received.length")).toInt(), 0);
    EXPECT_EQ(view->pendingMessageCount(), 3);
    evaluate(*view, QStringLiteral("ssbevent_unlock(); true"));
    ASSERT_TRUE(waitForScript(*view, QStringLiteral("received.length == 3")));
    EXPECT_EQ(evaluate(*view, QStringLiteral("JSON.stringify(received)")).toString(),
              QStringLiteral("[[\"first\",[\"a\"]],[\"it's\",\"quote ' \\\" </script>\"],[\"updated\",null]]"));

    evaluate(*view, QStringLiteral("received = []; true"));
    for (int i = 0; i < 1500; ++i)
        view->sendMessageWithObject(QStringLiteral("n"), QString::number(i));
    ASSERT_TRUE(waitForScript(*view, QStringLiteral("received.length == 1500")));
    EXPECT_TRUE(evaluate(*view, QStringLiteral("received.every(function(m, i) { return m[1] == String(i); })")).toBool());
}

TEST(SSBDocumentWebView, ANewPageDropsQueueAndLockAndPostsTheNotification)
{
    auto view = openPage(QStringLiteral("page.html"));
    evaluate(*view, QStringLiteral("ssbevent_lock(); true"));
    view->sendMessageWithObject(QStringLiteral("stale"));
    ASSERT_TRUE(view->messageListLocked());

    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, QStringLiteral("SSBDocumentWebViewFrameLoaded"), view.get(), [&](const auto&) { ++posted; });
    ASSERT_TRUE(waitForLoad(*view, [&] { view->loadURL(QUrl::fromLocalFile(fixture(QStringLiteral("quiet.html")))); }));
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(view->messageListLocked());
    EXPECT_EQ(view->pendingMessageCount(), 0);

    ASSERT_TRUE(waitForLoad(*view, [&] { view->loadURL(QUrl::fromLocalFile(fixture(QStringLiteral("page.html")))); }));
    view->sendMessageWithObject(QStringLiteral("fresh"));
    EXPECT_TRUE(waitForScript(*view, QStringLiteral("received.length == 1 && received[0][0] == 'fresh'")));
}

TEST(SSBDocumentWebView, StartsAndStopsWithTheWindowOnce)
{
    QWidget window;
    window.setLayout(new QVBoxLayout);
    auto* view = new CountingView(&window);
    window.layout()->addWidget(view);
    view->setBundlePath(fixture(QStringLiteral("quiet.html")));
    view->awakeFromNib();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->starts == 1; }, kPageWaitMs));

    // Hidden and shown again within the debounce: one check, which finds the window visible.
    window.hide();
    window.show();
    QTest::qWait(200);
    EXPECT_EQ(view->starts, 1);
    EXPECT_EQ(view->stops, 0);

    window.hide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->stops == 1; }, kPageWaitMs));
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->starts == 2; }, kPageWaitMs));
    window.show();
    QTest::qWait(100);
    EXPECT_EQ(view->starts, 2);

    // Leaving the window stops it.
    view->setParent(nullptr);
    EXPECT_EQ(view->stops, 2);
    delete view;
}

TEST(SSBDocumentWebView, NavigationPolicy)
{
    auto view = openPage(QStringLiteral("quiet.html"));
    ASSERT_FALSE(view->inProgress());
    struct Case { const char* url; bool allowed; bool askedLink; };
    for (const Case& c : {Case{"ssb-json:///x", true, false}, Case{"http://host/ssb-data/x", true, false},
                          Case{"file:///tmp/x.html", true, false}, Case{"http://host/page", false, true}}) {
        view->links.clear();
        EXPECT_EQ(view->decidePolicyForNavigation(QUrl(QString::fromLatin1(c.url))), c.allowed) << c.url;
        EXPECT_EQ(view->links.size(), c.askedLink ? 1 : 0) << c.url;
    }
    view->setInProgress(true);
    view->links.clear();
    EXPECT_TRUE(view->decidePolicyForNavigation(QUrl(QStringLiteral("http://host/page"))));
    EXPECT_TRUE(view->links.isEmpty());

    // A link clicked on the loaded page goes to handleLink, which refuses it here.
    view->setInProgress(false);
    evaluate(*view, QStringLiteral("var a=document.createElement('a');a.href='http://example.invalid/';"
                                   "document.body.appendChild(a);a.click();true"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->links.isEmpty(); }, kPageWaitMs));
    EXPECT_EQ(view->links[0], QUrl(QStringLiteral("http://example.invalid/")));

    LogCapture log;
    SSBDocumentWebView base;
    EXPECT_FALSE(base.decidePolicyForNavigation(QUrl(QStringLiteral("https://host/"))));
    EXPECT_TRUE(log.contains(QStringLiteral("you should override the handleLink:")));
}

TEST(SSBDocumentWebView, DocumentLocationAndInstanceIds)
{
    SSBDocumentWebView a;
    SSBDocumentWebView b;
    a.awakeFromNib();
    b.awakeFromNib();
    EXPECT_NE(a.instanceID(), b.instanceID());
    EXPECT_TRUE(a.instanceID().startsWith(QStringLiteral("ssb_instance_")));
    EXPECT_EQ(SSBDocumentWebView::instanceForID(a.instanceID()), &a);
    EXPECT_EQ(SSBDocumentWebView::instanceForID(b.instanceID()), &b);
    EXPECT_EQ(SSBDocumentWebView::instanceForID(QStringLiteral("ssb_instance_999999")), nullptr);
    QString gone;
    {
        SSBDocumentWebView c;
        c.awakeFromNib();
        gone = c.instanceID();
    }
    EXPECT_EQ(SSBDocumentWebView::instanceForID(gone), nullptr);

    struct Case { QString text; QString requested; };
    for (const Case& c : {Case{QStringLiteral("example.invalid"), QStringLiteral("http://example.invalid/")},
                          Case{QStringLiteral("https://example.invalid/p"), QStringLiteral("https://example.invalid/p")},
                          Case{QStringLiteral("http://example.invalid/q"), QStringLiteral("http://example.invalid/q")}}) {
        SSBDocumentWebView view;
        view.setDocumentLocation(c.text);
        EXPECT_TRUE(view.inProgress());
        EXPECT_EQ(view.page()->requestedUrl().toString(), c.requested) << qPrintable(c.text);
    }
    SSBDocumentWebView idle;
    idle.setDocumentLocation(QString());
    idle.setDocumentLocation(QStringLiteral("  "));
    EXPECT_FALSE(idle.inProgress());
    EXPECT_TRUE(idle.page()->requestedUrl().isEmpty());
}

TEST(SSBDocumentWebView, BridgeCallsAnswerSynchronously)
{
    RecordingDelegate delegate;
    auto view = openPage(QStringLiteral("page.html"), &delegate);
    EXPECT_EQ(evaluate(*view, QStringLiteral("typeof SSBDocument")).toString(), QStringLiteral("object"));
    EXPECT_EQ(evaluate(*view, QStringLiteral("Object.keys(SSBDocument).sort().join(',')")).toString(),
              QStringLiteral("ssbcallback_data_,ssbconsolelog_,ssbeventlock,ssbeventunlock,ssbgetconfig_,ssbsetconfig_value_"));

    LogCapture log;
    evaluate(*view, QStringLiteral("console.log('hello from the page'); true"));
    EXPECT_TRUE(log.contains(QStringLiteral("JSLog: hello from the page")));

    EXPECT_EQ(evaluate(*view, QStringLiteral("JSON.stringify(ssbcallback('ask', {n: 2}))")).toString(),
              QStringLiteral("{\"echo\":{\"n\":2}}"));
    ASSERT_EQ(delegate.messages.size(), 1);
    EXPECT_EQ(delegate.messages[0].first, QStringLiteral("ask"));

    EXPECT_EQ(evaluate(*view, QStringLiteral("String(ssbcallback('POST /x/p?y=1', 'body text'))")).toString(),
              QStringLiteral("null"));
    ASSERT_EQ(delegate.dataRequests.size(), 1);
    EXPECT_EQ(delegate.dataRequests[0].url, QUrl(QStringLiteral("/x/p?y=1")));
    EXPECT_EQ(delegate.dataRequests[0].body, QByteArray("body text"));
    EXPECT_EQ(delegate.messages.size(), 1);
}

TEST(SSBDocumentWebView, PagesReachOnlyAllowedSettings)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObjectForKey(QStringLiteral("shown"), QStringLiteral("page_setting"));
    defaults.setObjectForKey(QStringLiteral("hidden"), QStringLiteral("other_setting"));
    defaults.setObjectForKey(1, QStringLiteral("IncludeDebugMenu"));
    auto view = openPage(QStringLiteral("page.html"));
    view->setConfigAllowList({QStringLiteral("page_setting"), QStringLiteral("IncludeDebugMenu"),
                              QStringLiteral("HTTPServer_port")});

    struct Get { const char* key; QString expected; };
    for (const Get& g : {Get{"page_setting", QStringLiteral("shown")}, Get{"other_setting", QStringLiteral("null")},
                         Get{"IncludeDebugMenu", QStringLiteral("null")}}) {
        EXPECT_EQ(evaluate(*view, QStringLiteral("String(ssbconfig_get('%1'))").arg(QLatin1String(g.key))).toString(),
                  g.expected)
            << g.key;
    }

    struct Set { QString script; const char* key; QVariant expected; };
    const QList<Set> sets{
        {QStringLiteral("ssbconfig_set('page_setting', 'changed')"), "page_setting", QStringLiteral("changed")},
        {QStringLiteral("ssbconfig_set('page_setting', null)"), "page_setting", QStringLiteral("changed")},
        {QStringLiteral("ssbconfig_set('page_setting', 'x'.repeat(70000))"), "page_setting", QStringLiteral("changed")},
        {QStringLiteral("ssbconfig_set('page_setting', {a: [1, 'b']})"), "page_setting",
         QVariantMap{{QStringLiteral("a"), QVariantList{1.0, QStringLiteral("b")}}}},
        {QStringLiteral("ssbconfig_set('other_setting', 'changed')"), "other_setting", QStringLiteral("hidden")},
        {QStringLiteral("ssbconfig_set('HTTPServer_port', 80)"), "HTTPServer_port", QVariant()},
    };
    for (const Set& s : sets) {
        evaluate(*view, s.script + QStringLiteral("; true"));
        EXPECT_EQ(defaults.objectForKey(QLatin1String(s.key)), s.expected) << qPrintable(s.script);
    }
}

TEST(SSBDocumentWebView, InjectsScriptsAndStylesIntoEveryFrame)
{
    auto view = openPage(QStringLiteral("frames.html"), nullptr,
                         {fixture(QStringLiteral("inject.css")), fixture(QStringLiteral("inject.js")),
                          fixture(QStringLiteral("missing.js"))});
    EXPECT_TRUE(waitForScript(*view, QStringLiteral("window.injectedMark === 1 && "
                                                    "document.querySelectorAll('style').length === 1")));
    EXPECT_TRUE(waitForScript(*view, QStringLiteral("window.subMarks.indexOf('styles:1') >= 0")));
    QTest::qWait(200);
    EXPECT_EQ(evaluate(*view, QStringLiteral("window.injectedMark")).toInt(), 1);
}

TEST(SSBDocumentWebView, AlertsGoToTheDialogEngineAndTheMenuHoldsTheViewsActions)
{
    auto engine = std::make_unique<platform::dialogs::FakeDialogEngine>();
    auto* dialogs = engine.get();
    platform::dialogs::DialogEngine::setInstance(std::move(engine));
    auto view = openPage(QStringLiteral("page.html"));
    evaluate(*view, QStringLiteral("alert('Look <here>'); true"));
    ASSERT_EQ(dialogs->requests().size(), 1);
    EXPECT_EQ(dialogs->requests()[0].title, QStringLiteral("Look <here>"));

    view->addAction(new QAction(QStringLiteral("Reload Page"), view.get()));
    std::unique_ptr<QMenu> menu(view->makeContextMenu());
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Reload Page"));
}

TEST(SSBDocumentWebView, AFilePageOutsideThePageFolderHasNoWorkingBridge)
{
    RecordingDelegate delegate;
    auto view = openPage(QStringLiteral("page.html"), &delegate);
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(QFile::copy(fixture(QStringLiteral("page.html")), outside));
    ASSERT_TRUE(waitForLoad(*view, [&] { view->loadURL(QUrl::fromLocalFile(outside)); }));
    EXPECT_EQ(evaluate(*view, QStringLiteral("String(ssbcallback('ask', 1))")).toString(), QStringLiteral("null"));
    EXPECT_EQ(evaluate(*view, kSyncGet.arg(QStringLiteral("/ssb-json/allEntries.json"))).toString(),
              QStringLiteral("error"));
    EXPECT_TRUE(delegate.messages.isEmpty());
    EXPECT_TRUE(delegate.jsonRequests.isEmpty());
}
