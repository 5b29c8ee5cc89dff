#include "Stroven/SSBViews/SSBProtocol.h"

#include "Stroven/SSBViews/SSBDocumentWebView.h"
#include "Stroven/foundation/GlobalEnv.h"
#include "WebTestSupport.h"
#include "platform/bundle/Bundle.h"
#include "platform/defaults/UserDefaults.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace stroven;
using namespace tessivar::test;

namespace {

struct AnsweringDelegate : SSBWebViewDelegate
{
    bool answers = true;     // the hooks give data, or none
    bool includes = true;    // the delegate answers the include hook at all
    std::atomic<bool> callOffMainThread{false};

    bool respondsToHook(Hook hook) const override { return hook != Hook::IncludeRequest || includes; }
    QVariant webviewHandleJSONRequest(SSBDocumentWebView*, const platform::URLRequest&) override
    {
        return answers ? QVariant(QVariantMap{{QStringLiteral("k"), QStringLiteral("v")}}) : QVariant();
    }
    std::optional<QByteArray> webviewHandleDataRequest(SSBDocumentWebView*, const platform::URLRequest&) override
    {
        return answers ? std::optional<QByteArray>("data") : std::nullopt;
    }
    std::optional<QByteArray> webviewHandleCallRequest(SSBDocumentWebView*, const platform::URLRequest& r) override
    {
        callOffMainThread = QThread::currentThread() != qApp->thread();
        return answers ? std::optional<QByteArray>("call " + r.url.path().toUtf8()) : std::nullopt;
    }
    std::optional<QByteArray> webviewHandleIncludeRequest(SSBDocumentWebView*, const platform::URLRequest&) override
    {
        return answers ? std::optional<QByteArray>("included") : std::nullopt;
    }
};

platform::URLRequest request(const QString& url, const QByteArray& method = "GET")
{
    platform::URLRequest r{QUrl(url)};
    r.method = method;
    return r;
}

void writeFile(const QString& path, const QByteArray& text, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

const QString kAsyncRequest = QStringLiteral(
    "window.done = null; (function(){var x=new XMLHttpRequest();x.open('%1','%2',true);%3"
    "x.onloadend=function(){window.done=x.status+'|'+(x.getResponseHeader('Content-Type')||'')+'|'+x.responseText;};"
    "x.send();})(); true");

QString requestFromPage(SSBDocumentWebView& view, const QString& method, const QString& url, const QString& body = {})
{
    const QString header = body.isNull()
                               ? QString()
                               : QStringLiteral("x.setRequestHeader('ssb-body', btoa('%1'));").arg(body);
    evaluate(view, kAsyncRequest.arg(method, url, header));
    if (!waitForScript(view, QStringLiteral("window.done !== null")))
        return QStringLiteral("timeout");
    return evaluate(view, QStringLiteral("window.done")).toString();
}

} // namespace

TEST(SSBProtocol, DispatchBySchemeViewAndHook)
{
    QTemporaryDir base;
    writeFile(base.filePath(QStringLiteral("inc/file.txt")), "from the page folder");
    platform::UserDefaults::standard().setObjectForKey(base.path(), QStringLiteral("SSB_BASE_PATH"));

    AnsweringDelegate delegate;
    SSBDocumentWebView view;
    view.setDelegate(&delegate);
    view.registerInstance();
    const QString id = view.instanceID();

    struct Case { QString url; bool answers; bool includes; QString viewId; std::optional<QByteArray> expected; };
    const QList<Case> cases{
        {QStringLiteral("ssb-json:///a.json"), true, true, id, QByteArray("{\"k\":\"v\"}")},
        {QStringLiteral("ssb-json:///a.json"), false, true, id, std::nullopt},
        {QStringLiteral("ssb-json:///a.json"), true, true, QString(), std::nullopt},
        {QStringLiteral("ssb-data:///d"), true, true, id, QByteArray("data")},
        {QStringLiteral("ssb-data:///d"), false, true, id, std::nullopt},
        {QStringLiteral("ssb-call:///c"), true, true, id, QByteArray("call /c")},
        {QStringLiteral("ssb-xall:///x.png"), true, true, id, QByteArray("call /x.png")},
        {QStringLiteral("ssb-call:///c"), true, true, QStringLiteral("ssb_instance_424242"), std::nullopt},
        {QStringLiteral("ssb-include:///inc/file.txt"), true, true, id, QByteArray("included")},
        {QStringLiteral("ssb-include:///inc/file.txt"), false, true, id, std::nullopt},
        {QStringLiteral("ssb-include:///inc/file.txt"), true, false, id, QByteArray("from the page folder")},
        {QStringLiteral("ssb-include:///inc/file.txt"), true, true, QString(), QByteArray("from the page folder")},
        {QStringLiteral("ssb-include:///inc/none.txt"), true, false, id, std::nullopt},
        {QStringLiteral("ssb-exec:///none.sh"), true, true, id, std::nullopt},
        {QStringLiteral("ssb-other:///a"), true, true, id, std::nullopt},
    };
    for (const Case& c : cases) {
        delegate.answers = c.answers;
        delegate.includes = c.includes;
        EXPECT_EQ(SSBProtocol::handleRequestForInstanceID(request(c.url), c.viewId), c.expected)
            << qPrintable(c.url) << " answers=" << c.answers << " view=" << qPrintable(c.viewId);
    }
    EXPECT_TRUE(SSBProtocol::canInitWithRequest(request(QStringLiteral("SSB-CGI:///x"))));
    EXPECT_FALSE(SSBProtocol::canInitWithRequest(request(QStringLiteral("http://h/x"))));
    view.setDelegate(nullptr);
}

TEST(SSBProtocol, ContentTypeByExtension)
{
    struct Case { const char* path; const char* type; };
    for (const Case& c : {Case{"/a.png", "image/png"}, Case{"/a.JPG", "image/jpeg"}, Case{"/a.gif", "image/gif"},
                          Case{"/a.txt", "text/plain"}, Case{"/a.Html", "text/html"}, Case{"/a.json", "application/json"},
                          Case{"/a.jpeg", "application/octet-stream"}, Case{"/noext", "application/octet-stream"}})
        EXPECT_EQ(SSBProtocol::contentTypeForPath(QLatin1String(c.path)), QByteArray(c.type)) << c.path;
}

TEST(SSBProtocol, PathsStayInsideTheirFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("cgi-bin"));
    writeFile(folder + QStringLiteral("/ok.sh"), "#!/bin/sh\n", true);
    writeFile(folder + QStringLiteral("/sub/deep.sh"), "#!/bin/sh\n", true);
    writeFile(dir.filePath(QStringLiteral("x")), "outside");
    writeFile(dir.filePath(QStringLiteral("cgi-bin2/x")), "beside");
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("x")), folder + QStringLiteral("/link")));

    struct Case { const char* path; bool inside; };
    for (const Case& c : {Case{"/ok.sh", true}, Case{"/sub/../ok.sh", true}, Case{"/sub/deep.sh", true},
                          Case{"/../x", false}, Case{"/%2e%2e/x", false}, Case{"/link", false},
                          Case{"/../cgi-bin2/x", false}, Case{"/ok.sh%00", false}, Case{"/ok.sh%00.txt", false},
                          Case{"/missing.sh", false}, Case{"/sub", false}}) {
        const QUrl url(QStringLiteral("ssb-exec://") + QLatin1String(c.path));
        const auto path = SSBProtocol::containedPath(folder, url);
        EXPECT_EQ(path.has_value(), c.inside) << c.path << " -> " << qPrintable(path.value_or(QString()));
    }
}

TEST(SSBProtocol, CGIEnvironmentIsExactlyTheTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QFile::copy(QStringLiteral(TESSIVAR_PRINT_ENVIRON), dir.filePath(QStringLiteral("env.cgi"))));
    auto environment = [&](const platform::URLRequest& r) {
        const SSBProtocol::CGIAnswer answer = SSBProtocol::startLoadingCGI(r, dir.path());
        EXPECT_TRUE(answer.ok);
        EXPECT_EQ(answer.headers.value(QStringLiteral("Content-Type")).toString(), QStringLiteral("text/plain"));
        const QStringList lines = QString::fromUtf8(answer.body).split(u'\n', Qt::SkipEmptyParts);
        return QSet<QString>(lines.cbegin(), lines.cend());
    };
    const QSet<QString> common{QStringLiteral("SERVER_SOFTWARE=SSB-serv/1.1"), QStringLiteral("SERVER_NAME=localhost"),
                               QStringLiteral("SERVER_PORT=0"), QStringLiteral("PATH_INFO=/"),
                               QStringLiteral("GATEWAY_INTERFACE=CGI/1.1"), QStringLiteral("SERVER_PROTOCOL=HTTP/1.1"),
                               QStringLiteral("SCRIPT_NAME=/env.cgi")};

    EXPECT_EQ(environment(request(QStringLiteral("ssb-cgi:///env.cgi"))),
              common + QSet<QString>{QStringLiteral("REQUEST_METHOD=GET")});

    platform::URLRequest post = request(QStringLiteral("ssb-cgi:///env.cgi?a=1&b=%20"), "post");
    post.body = QByteArray("12345");
    post.setHeader("Content-Type", "application/x-www-form-urlencoded");
    const QSet<QString> posted{QStringLiteral("REQUEST_METHOD=post"), QStringLiteral("QUERY_STRING=a=1&b=%20"),
                               QStringLiteral("CONTENT_LENGTH=5"),
                               QStringLiteral("CONTENT_TYPE=application/x-www-form-urlencoded")};
    EXPECT_EQ(environment(post), common + posted);
}

TEST(SSBProtocol, SplitsCGIOutput)
{
    struct Case { QByteArray output; QVariantMap headers; std::optional<QByteArray> body; };
    const QList<Case> cases{
        {"Content-Type: text/html\nX-A:  b \n\n<p>body</p>\n",
         {{QStringLiteral("Content-Type"), QStringLiteral("text/html")}, {QStringLiteral("X-A"), QStringLiteral("b")}},
         QByteArray("<p>body</p>\n")},
        {"Location: http://h:80/p?q=1\n\n", {{QStringLiteral("Location"), QStringLiteral("http://h:80/p?q=1")}}, QByteArray()},
        {"Content-Type: text/plain\r\nStatus: 404\r\n\r\nbody", {{QStringLiteral("Content-Type"), QStringLiteral("text/plain")},
         {QStringLiteral("Status"), QStringLiteral("404")}}, QByteArray("body")},
        {"no blank line: here\nat all", {}, QByteArray("no blank line: here\nat all")},
        {"x", {}, QByteArray("x")},
        {"A: 1\nnot a header\nA: 2\n\nrest\n\nmore", {{QStringLiteral("A"), QStringLiteral("2")}}, QByteArray("rest\n\nmore")},
        {"", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        QVariantMap headers;
        EXPECT_EQ(parse_cgi_data(c.output, headers), c.body) << c.output.constData();
        EXPECT_EQ(headers, c.headers) << c.output.constData();
    }
}

TEST(SSBProtocol, FailingScriptsFail)
{
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("fail.sh")), "#!/bin/sh\necho partial\nexit 1\n", true);
    writeFile(dir.filePath(QStringLiteral("silent.sh")), "#!/bin/sh\nexit 0\n", true);
    writeFile(dir.filePath(QStringLiteral("noexec.sh")), "#!/bin/sh\necho hi\n", false);
    writeFile(dir.filePath(QStringLiteral("noisy.sh")), "#!/bin/sh\nhead -c 300000 /dev/zero >&2\necho fine\n", true);
    for (const char* name : {"fail.sh", "silent.sh", "noexec.sh", "missing.sh"}) {
        const platform::URLRequest r = request(QStringLiteral("ssb-cgi:///") + QLatin1String(name));
        EXPECT_FALSE(SSBProtocol::startLoadingCGI(r, dir.path()).ok) << name;
        EXPECT_FALSE(SSBProtocol::handleExecRequest(r, dir.path())) << name;
    }
    EXPECT_EQ(SSBProtocol::handleExecRequest(request(QStringLiteral("ssb-exec:///noisy.sh")), dir.path()),
              QByteArray("fine\n"));
}

TEST(SSBProtocol, PageRequestsRunOffTheUIThread)
{
    const QString cgiBin = f(QStringLiteral("${APP_SUPPORT}/cgi-bin"));
    writeFile(cgiBin + QStringLiteral("/echo.sh"), "#!/bin/sh\nprintf 'got:'\ncat\n", true);
    writeFile(cgiBin + QStringLiteral("/forever.sh"), "#!/bin/sh\nwhile :; do sleep 1; done\n", true);

    AnsweringDelegate delegate;
    SSBDocumentWebView view;
    view.setDelegate(&delegate);
    view.setBundlePath(fixture(QStringLiteral("page.html")));
    // The pages' own request helpers.
    view.setInjectedFiles({platform::Bundle::main().resourcePath() + QStringLiteral("/web/ssb.js")});
    ASSERT_TRUE(waitForLoad(view, [&] { view.awakeFromNib(); }));
    ASSERT_TRUE(waitForScript(view, QStringLiteral("typeof ssbPost == 'function'")));

    EXPECT_EQ(requestFromPage(view, QStringLiteral("GET"), QStringLiteral("ssb-xall://localhost/thumbnail.png")),
              QStringLiteral("200|image/png|call /thumbnail.png"));
    EXPECT_TRUE(delegate.callOffMainThread);
    EXPECT_EQ(requestFromPage(view, QStringLiteral("POST"), QStringLiteral("ssb-exec:///echo.sh"), QStringLiteral("posted")),
              QStringLiteral("200|application/octet-stream|got:posted"));
    EXPECT_EQ(evaluate(view, QStringLiteral("ssbPost('ssb-exec:///echo.sh', 'caf\u00e9 & more').responseText")).toString(),
              QString::fromUtf8("got:caf\xc3\xa9 & more"));
    EXPECT_EQ(requestFromPage(view, QStringLiteral("GET"), QStringLiteral("ssb-exec:///../x")).left(2), QStringLiteral("0|"));

    SSBProtocol::setScriptLimits(400, 300, 1 << 20);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(requestFromPage(view, QStringLiteral("GET"), QStringLiteral("ssb-exec:///forever.sh")).left(2),
              QStringLiteral("0|"));
    EXPECT_GE(clock.elapsed(), 400);
    EXPECT_GE(ticks, 5);
    view.setDelegate(nullptr);
}
