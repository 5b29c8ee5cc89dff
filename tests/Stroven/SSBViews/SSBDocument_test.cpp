#include "Stroven/SSBViews/SSBDocument.h"

#include "Stroven/SSBViews/SSBDocumentWebView.h"
#include "Stroven/interface/MYWindow.h"
#include "WebTestSupport.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/documents/WindowController.h"
#include "support/LoopbackHttpServer.h"

#include <QDialog>
#include <QWebEngineHttpRequest>

#include <gtest/gtest.h>

using namespace stroven;
using namespace tessivar::test;

namespace {

// The document's window shown and its page loaded.
bool openWindow(SSBDocument& document)
{
    document.makeWindowControllers();
    QWidget* window = document.windowControllers().value(0)->window();
    if (!document.webView())
        return false;
    QSignalSpy loaded(document.webView()->page(), &QWebEnginePage::loadFinished);
    window->show();
    return loaded.wait(kPageWaitMs);
}

QString url(const LoopbackHttpServer& server, const QByteArray& path)
{
    return QString::fromLatin1(server.url(path));
}

} // namespace

TEST(SSBDocument, SavesTheLocationAndTitleEscapedOnceAndReopensThem)
{
    LoopbackHttpServer server([](const HttpRequestSeen&) {
        return LoopbackHttpServer::answer(
            200, "<html><head><title>A &amp; B &lt; C</title></head><body>page</body></html>", "text/html");
    });
    SSBDocument document;
    document.setCurrentDataURL(QUrl(url(server, "/p?a=1&b=2")));
    ASSERT_TRUE(openWindow(document));
    ASSERT_TRUE(QTest::qWaitFor([&] { return document.documentWindow()->windowTitle() == QStringLiteral("A & B < C"); },
                                kPageWaitMs));

    QString error;
    const QByteArray data = document.dataOfType(QStringLiteral("web"), &error);
    EXPECT_TRUE(data.startsWith("<?xml")) << data.constData();
    EXPECT_TRUE(data.contains("<!DOCTYPE plist"));
    EXPECT_TRUE(data.contains(QByteArray("<string>" + server.url("/p?a=1&amp;b=2") + "</string>"))) << data.constData();
    EXPECT_TRUE(data.contains("<string>A &amp; B &lt; C</string>")) << data.constData();
    EXPECT_FALSE(data.contains("&amp;amp;"));
    EXPECT_LT(data.indexOf("<key>URL</key>"), data.indexOf("<key>title</key>"));

    SSBDocument reopened;
    EXPECT_TRUE(reopened.readFromDataOfType(data, QStringLiteral("web"), &error));
    EXPECT_EQ(reopened.currentDataURL(), QUrl(url(server, "/p?a=1&b=2")));
}

TEST(SSBDocument, FilesWithoutAUsableURLOpenTheDefault)
{
    platform::UserDefaults::standard().setObjectForKey(QStringLiteral("http://127.0.0.1:9/default"),
                                                       QStringLiteral("default_url"));
    for (const QByteArray& data : {QByteArray("not a property list"),
                                   QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>title</key>"
                                              "<string>t</string></dict></plist>"),
                                   QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>URL</key>"
                                              "<integer>3</integer></dict></plist>")}) {
        SSBDocument document;
        QString error;
        EXPECT_TRUE(document.readFromDataOfType(data, QStringLiteral("web"), &error));
        document.makeWindowControllers();
        document.windowControllers().value(0)->window();
        EXPECT_EQ(document.currentDataURL(), QUrl(QStringLiteral("http://127.0.0.1:9/default"))) << data.constData();
        EXPECT_EQ(document.webView()->page()->requestedUrl(), QUrl(QStringLiteral("http://127.0.0.1:9/default")));
    }
}

TEST(SSBDocument, WindowFramesArePerLocationInEveryRun)
{
    const QUrl a(QStringLiteral("http://example.com/a"));
    const QUrl b(QStringLiteral("http://example.com/b"));
    EXPECT_EQ(SSBDocument::frameAutosaveNameForURL(a), SSBDocument::frameAutosaveNameForURL(QUrl(a)));
    EXPECT_NE(SSBDocument::frameAutosaveNameForURL(a), SSBDocument::frameAutosaveNameForURL(b));
    // A fixed value: the name is the same in every process, not seeded per run.
    EXPECT_EQ(SSBDocument::frameAutosaveNameForURL(a), QStringLiteral("win_9200217896459249328"));

    SSBDocument document;
    document.setCurrentDataURL(QUrl(QStringLiteral("http://127.0.0.1:9/x")));
    document.makeWindowControllers();
    document.windowControllers().value(0)->window();
    EXPECT_EQ(document.documentWindow()->frameAutosaveName(),
              SSBDocument::frameAutosaveNameForURL(QUrl(QStringLiteral("http://127.0.0.1:9/x"))));
    EXPECT_FALSE(document.windowControllers().value(0)->shouldCascadeWindows());

    // The sheet is window-modal on the document's window and goes away when it ends.
    auto* sheet = new QDialog;
    document.setSheetView(sheet);
    document.documentWindow()->show();
    document.showWebSheet();
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), document.documentWindow());
    EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
    sheet->done(QDialog::Accepted);
    EXPECT_FALSE(sheet->isVisible());
}

TEST(SSBDocument, SendsBasicAuthenticationOnlyWithCredentials)
{
    LoopbackHttpServer server([](const HttpRequestSeen&) { return LoopbackHttpServer::answer(200, "ok", "text/html"); });
    {
        SSBDocument plain;
        plain.setCurrentDataURL(QUrl(url(server, "/plain")));
        EXPECT_FALSE(plain.makeURLRequest().hasHeader("Authorization"));
        ASSERT_TRUE(openWindow(plain));
    }
    {
        SSBDocument signedIn;
        signedIn.setCurrentDataURL(QUrl(url(server, "/signed")));
        signedIn.setAuthenticationUser(QStringLiteral("u"));
        signedIn.setAuthenticationPassword(QStringLiteral("p"));
        ASSERT_TRUE(openWindow(signedIn));
    }
    QMap<QByteArray, QByteArray> authorization;
    for (const HttpRequestSeen& r : server.requests())
        if (r.path == "/plain" || r.path == "/signed")
            authorization.insert(r.path, r.headers.value("authorization"));
    EXPECT_EQ(authorization.value("/plain"), QByteArray());
    EXPECT_EQ(authorization.value("/signed"), QByteArray("Basic dTpw"));
}

TEST(SSBDocument, ARemotePageHasNoBridgeAndNoSchemes)
{
    LoopbackHttpServer server([](const HttpRequestSeen&) { return LoopbackHttpServer::answer(200, "<p>remote</p>", "text/html"); });
    SSBDocument document;
    document.setCurrentDataURL(QUrl(url(server, "/remote")));
    ASSERT_TRUE(openWindow(document));
    SSBDocumentWebView& view = *document.webView();
    EXPECT_EQ(evaluate(view, QStringLiteral("typeof SSBDocument")).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(evaluate(view, QStringLiteral("typeof ssbcallback")).toString(), QStringLiteral("undefined"));
    EXPECT_EQ(evaluate(view, QStringLiteral("(function(){var x=new XMLHttpRequest();x.open('GET','ssb-json:///allEntries.json',false);"
                                            "try{x.send();}catch(e){return 'error';}return String(x.status);})()"))
                  .toString(),
              QStringLiteral("error"));
}
