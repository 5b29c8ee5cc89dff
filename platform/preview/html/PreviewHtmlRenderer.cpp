// The HTML renderer of the preview view, in a module of its own: the web engine sets itself up (a GL
// context among other things) as soon as its library is loaded, and most of the program's processes
// never show a page.

#include "platform/workspace/Workspace.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <unistd.h>

Q_LOGGING_CATEGORY(lcPreviewHtml, "platform.preview", QtInfoMsg)

namespace {

namespace ws = platform::workspace;

// Only what the page itself is made of may load: the file, inline data. Anything remote is refused.
class LocalOnlyInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme != QLatin1String("file") && scheme != QLatin1String("data") &&
            scheme != QLatin1String("about")) {
            qCDebug(lcPreviewHtml) << "blocked" << info.requestUrl().scheme();
            info.block(true);
        }
    }
};

class PreviewPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        Q_UNUSED(isMainFrame);
        if (type != NavigationTypeLinkClicked)
            return url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https");
        const QString scheme = url.scheme();
        if (scheme == QLatin1String("file") || scheme == QLatin1String("http") ||
            scheme == QLatin1String("https"))
            (void)ws::Workspace::shared().openUrl(url);
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
};

// The page goes before its profile.
class HtmlRenderer : public QWebEngineView
{
public:
    HtmlRenderer() : m_profile(new QWebEngineProfile(this)) {}
    ~HtmlRenderer() override { delete page(); }
    QWebEngineProfile* profile() const { return m_profile; }

private:
    QWebEngineProfile* m_profile;
};

void allowWebEngineAsRoot()
{
    // The browser sandbox refuses to start for root; it has nothing to guard in a page without scripts.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

QWidget* makeHtmlRenderer(const QUrl& url, const QByteArray& html)
{
    allowWebEngineAsRoot();
    auto* view = new HtmlRenderer;
    // Off the record: nothing of the page stays on disk; no schemes of ours are installed in it.
    QWebEngineProfile* profile = view->profile();
    profile->setUrlRequestInterceptor(new LocalOnlyInterceptor(profile));
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    QWebEngineSettings* s = profile->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    auto* page = new PreviewPage(profile, view);
    view->setPage(page);
    if (html.isNull())
        page->load(url);
    else
        page->setHtml(QString::fromUtf8(html), url);
    return view;
}

} // namespace

// A page that runs no script, loads nothing remote and hands clicked file, http and https links to the
// workspace; a null `html` shows the file at `url`.
extern "C" __attribute__((visibility("default"))) QWidget* tessivar_make_html_preview(const QUrl* url,
                                                                                      const QByteArray* html)
{
    return makeHtmlRenderer(*url, *html);
}
