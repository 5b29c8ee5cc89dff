#include "Stroven/SSBViews/SSBDocumentWebView.h"

#include "Stroven/SSBViews/SSBProtocol.h"
#include "Stroven/foundation/Json_p.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "platform/bundle/Bundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/events/NotificationCenter.h"
#include "platform/events/TimedCalls.h"
#include "platform/values/Values.h"
#include "platform/web/PageRequestInterceptor.h"
#include "platform/web/SchemeJob.h"
#include "platform/web/WebEngine.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMenu>
#include <QMutex>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlSchemeHandler>

#include <atomic>
#include <mutex>

Q_LOGGING_CATEGORY(lcWebView, "stroven.ssbviews", QtInfoMsg)

namespace stroven {

namespace {

// Process-wide: the registry of views by instance id and its one lock.
QMutex g_registryMutex;
QHash<QString, QPointer<SSBDocumentWebView>>& sbbViewInstances()
{
    static QHash<QString, QPointer<SSBDocumentWebView>> instances;
    return instances;
}
std::atomic<qint64> g_instanceSerial{0};
bool protocol_initialized = false;

const QString kFrameLoaded = QStringLiteral("SSBDocumentWebViewFrameLoaded");
constexpr qsizetype kMaxConfigValueBytes = 64 * 1024;

// Defines the bridge in the program's own file pages only, before any page script runs. Each method is
// a synchronous request to the private scheme, its arguments as base64 JSON in a header; the first
// call tells the view that a new document began.
QString bridgeScript()
{
    return QStringLiteral(R"JS((function () {
  if (location.protocol !== 'file:') return;
  function b64(text) {
    var bytes = new TextEncoder().encode(text);
    var s = '';
    for (var i = 0; i < bytes.length; i++) s += String.fromCharCode(bytes[i]);
    return btoa(s);
  }
  function call(method, args) {
    var xhr = new XMLHttpRequest();
    xhr.open('GET', '%1:///' + method, false);
    xhr.setRequestHeader('ssb-args', b64(JSON.stringify(args)));
    try { xhr.send(); } catch (e) { return null; }
    if (xhr.status !== 200) return null;
    try { return JSON.parse(xhr.responseText)[0]; } catch (e) { return null; }
  }
  var bridge = {
    ssbconsolelog_: function (msg) { call('ssbconsolelog_', [msg]); },
    ssbcallback_data_: function (msg, data) { return call('ssbcallback_data_', [msg, data]); },
    ssbeventlock: function () { call('ssbeventlock', []); },
    ssbeventunlock: function () { call('ssbeventunlock', []); },
    ssbgetconfig_: function (name) { return call('ssbgetconfig_', [name]); },
    ssbsetconfig_value_: function (name, val) { call('ssbsetconfig_value_', [name, val]); }
  };
  Object.freeze(bridge);
  window.SSBDocument = bridge;
  call('windowObjectCleared', []);
})();
if (location.protocol === 'file:') {
console = { log: function(msg) { SSBDocument.ssbconsolelog_(msg); } };
ssbcallback = function(msg, data) { var d = data;if(typeof(d)=='undefined')d=null; return SSBDocument.ssbcallback_data_(msg,d); };
ssbevent_lock = function() { SSBDocument.ssbeventlock(); };
ssbevent_unlock = function() { SSBDocument.ssbeventunlock(); };
ssbconfig_get = function(name) { return SSBDocument.ssbgetconfig_(name); };
ssbconfig_set = function(name,val) { SSBDocument.ssbsetconfig_value_(name,val); };
}
)JS")
        .arg(platform::web::bridgeScheme());
}

class BridgeHandler : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override
    {
        SSBDocumentWebView* view = SSBDocumentWebView::viewForPageRequest(job);
        if (!view) {
            platform::web::failJob(job);
            return;
        }
        const QByteArray encoded = job->requestHeaders().value(QByteArrayLiteral("ssb-args"));
        const QVariant args = detail::jsonValue(QByteArray::fromBase64(encoded));
        const QString method = job->requestUrl().path().mid(1);
        const QVariant answer = view->handleBridgeCall(method, args.toList());
        platform::web::replyToJob(job, QByteArrayLiteral("application/json"),
                                  detail::jsonText(QVariantList{answer}).toUtf8());
    }
};

// The values a user default can hold, without the null object.
bool isPropertyListValue(const QVariant& v)
{
    if (platform::isString(v) || platform::isNumber(v) || platform::isDate(v) || platform::isData(v))
        return true;
    if (platform::isList(v)) {
        const QVariantList list = v.toList();
        return std::all_of(list.cbegin(), list.cend(), isPropertyListValue);
    }
    if (platform::isMap(v)) {
        const QVariantMap map = v.toMap();
        return std::all_of(map.cbegin(), map.cend(), isPropertyListValue);
    }
    return false;
}

bool configKeyAdmissible(const QStringList& allowList, const QString& name)
{
    if (name == QLatin1String("SSB_BASE_PATH") || name == QLatin1String("IncludeDebugMenu") ||
        name.startsWith(QLatin1String("HTTPServer_")))
        return false;
    return allowList.contains(name);
}

bool isInside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    return folder == QLatin1String("/") ? path.startsWith(u'/') : path.startsWith(folder + u'/');
}

QString readUtf8(const QString& path, bool* ok)
{
    QFile file(path);
    *ok = file.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(file.readAll()) : QString();
}

QString cssInsertion(const QString& text)
{
    return QStringLiteral("(function(t){var h=document.getElementsByTagName('head')[0];if(!h)return;"
                          "var s=document.createElement('style');s.setAttribute('type','text/css');"
                          "s.appendChild(document.createTextNode(t));h.appendChild(s);})(") +
           detail::jsonText(text) + QStringLiteral(");");
}

void initializeProtocolOnce()
{
    if (protocol_initialized)
        return;
    protocol_initialized = true;
    QWebEngineProfile* profile = platform::web::localPageProfile();
    SSBProtocol::registerHandlers(profile);
    profile->installUrlSchemeHandler(platform::web::bridgeScheme().toLatin1(), new BridgeHandler(profile));
    QWebEngineScript script;
    script.setName(QStringLiteral("ssb-bridge"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(bridgeScript());
    profile->scripts()->insert(script);
}

} // namespace

namespace detail {

class SSBWebPage : public QWebEnginePage
{
public:
    SSBWebPage(QWebEngineProfile* profile, SSBDocumentWebView* view) : QWebEnginePage(profile, view), m_view(view) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override
    {
        return m_view->decidePolicyForNavigation(url);
    }
    void javaScriptAlert(const QUrl&, const QString& msg) override { MYDisplayAlert(msg); }

private:
    SSBDocumentWebView* m_view;
};

} // namespace detail

SSBDocumentWebView::SSBDocumentWebView(QWidget* parent, QWebEngineProfile* profile)
    : QWebEngineView(parent), m_cell(std::make_shared<detail::DelegateCell>())
{
    m_cell->view = this;
    m_page = new detail::SSBWebPage(profile ? profile : platform::web::localPageProfile(), this);
    m_interceptor = new platform::web::PageRequestInterceptor(m_page);
    m_page->setUrlRequestInterceptor(m_interceptor);
    setPage(m_page);
    connect(m_page, &QWebEnginePage::loadStarted, this, [this] {
        setInProgress(true);
        m_documentTitle = QStringLiteral("loading...");
        emit documentTitleChanged(m_documentTitle);
    });
    connect(m_page, &QWebEnginePage::loadFinished, this, &SSBDocumentWebView::frameLoaded);
    connect(m_page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
        m_documentTitle = title;
        emit documentTitleChanged(title);
    });
}

SSBDocumentWebView::~SSBDocumentWebView()
{
    {
        std::unique_lock lock(m_cell->mutex);
        m_cell->delegate = nullptr;
        m_cell->view = nullptr;
    }
    unregisterInstance();
    platform::TimedCalls::instance().cancelAll(this);
    m_messageList.clear();
    // The page goes before the view it refers to.
    setPage(nullptr);
    delete m_page;
}

void SSBDocumentWebView::awakeFromNib()
{
    if (m_awake)
        return;
    m_awake = true;
    const QString base = platform::UserDefaults::standard().stringForKey(QStringLiteral("SSB_BASE_PATH"));
    const QString contents = platform::Bundle::main().contentsPath();
    if (!base.isEmpty())
        m_bundlePath = base + u'/' + m_bundlePath;
    else if (!m_bundlePath.isEmpty() && !m_bundlePath.startsWith(u'/'))
        m_bundlePath = contents + u'/' + m_bundlePath;
    QString folder = !base.isEmpty() ? base
                     : m_bundlePath.startsWith(u'/') && !m_bundlePath.startsWith(contents + u'/')
                         ? QFileInfo(m_bundlePath).absolutePath()
                         : contents;
    m_pageFolder = QFileInfo(folder).canonicalFilePath();

    initializeProtocolOnce();
    if (!m_initialized) {
        m_initialized = true;
        initWebView();
    }
    // The engine has no switches for background printing or drawing off screen; it freezes hidden
    // pages by itself. The local-page profile keeps no HTTP cache.
    rebuildSubFrameScript();
    registerInstance();
    followWindow();
    loadMainHTML();
}

void SSBDocumentWebView::setInProgress(bool on)
{
    if (m_inProgress == on)
        return;
    m_inProgress = on;
    emit inProgressChanged(on);
}

void SSBDocumentWebView::setInjectedFiles(const QStringList& files)
{
    m_injectedFiles = files;
    if (m_awake)
        rebuildSubFrameScript();
}

SSBWebViewDelegate* SSBDocumentWebView::delegate() const
{
    std::shared_lock lock(m_cell->mutex);
    return m_cell->delegate;
}

void SSBDocumentWebView::setDelegate(SSBWebViewDelegate* delegate)
{
    std::unique_lock lock(m_cell->mutex);
    m_cell->delegate = delegate;
}

void SSBDocumentWebView::loadMainHTML()
{
    if (m_bundlePath.isEmpty()) {
        qCWarning(lcWebView).noquote() << QStringLiteral("bundlePath not set");
        return;
    }
    m_page->load(QUrl::fromLocalFile(m_bundlePath));
}

void SSBDocumentWebView::loadURL(const QUrl& url)
{
    setInProgress(true);
    m_page->load(url);
}

QString SSBDocumentWebView::documentLocation() const
{
    return m_page->url().toString();
}

void SSBDocumentWebView::setDocumentLocation(const QString& location)
{
    if (location.trimmed().isEmpty())
        return;
    QString text = location;
    if (!text.startsWith(QLatin1String("http://")) && !text.startsWith(QLatin1String("https://")))
        text = QStringLiteral("http://") + text;
    setInProgress(true);
    m_page->load(QUrl(text));
}

QUrl SSBDocumentWebView::documentURL() const
{
    return m_page->url();
}

QString SSBDocumentWebView::selectedText() const
{
    return m_page->selectedText();
}

void SSBDocumentWebView::evaluateScript(const QString& script, std::function<void(const QVariant&)> result)
{
    if (result)
        m_page->runJavaScript(script, QWebEngineScript::MainWorld, std::move(result));
    else
        m_page->runJavaScript(script, QWebEngineScript::MainWorld);
}

void SSBDocumentWebView::sendMessageWithObject(const QString& type, const QVariant& value)
{
    QVariantMap message{{QStringLiteral("type"), type}};
    if (value.isValid())
        message.insert(QStringLiteral("value"), value);
    m_messageList.append(message);
    processMessages();
}

void SSBDocumentWebView::processMessages()
{
    for (int n = 0; n < kMaxMessagesPerPass; ++n) {
        if (m_messageListLock) {
            platform::TimedCalls::instance().callAfter(this, "processMessages", {}, 0.1,
                                                       platform::TimedCalls::Pending::Replace);
            return;
        }
        if (m_messageList.isEmpty())
            return;
        const QVariantMap message = m_messageList.takeFirst();
        const QVariant value = message.value(QStringLiteral("value"));
        // A page still loading has no handler yet; it reads its entries itself once loaded.
        const QString script =
            QStringLiteral("if (typeof window.onssbmessage === 'function') window.onssbmessage(%1, %2)")
                .arg(detail::jsonText(message.value(QStringLiteral("type"))),
                     value.isValid() ? detail::jsonText(value) : QStringLiteral("null"));
        m_page->runJavaScript(script, QWebEngineScript::MainWorld);
    }
    // The rest goes on the next turn of the event loop rather than waiting for the next message.
    if (!m_messageList.isEmpty())
        platform::TimedCalls::instance().callAfter(this, "processMessages", {}, 0,
                                                   platform::TimedCalls::Pending::Replace);
}

void SSBDocumentWebView::injectJavaScriptFileToFrame(const QString& path)
{
    bool ok = false;
    const QString text = readUtf8(path, &ok);
    if (ok)
        m_page->runJavaScript(text, QWebEngineScript::MainWorld);
}

void SSBDocumentWebView::injectCSSFileToFrame(const QString& path)
{
    bool ok = false;
    const QString text = readUtf8(path, &ok);
    if (ok)
        m_page->runJavaScript(cssInsertion(text), QWebEngineScript::MainWorld);
}

void SSBDocumentWebView::rebuildSubFrameScript()
{
    const QString name = QStringLiteral("ssb-injected-subframes");
    for (const QWebEngineScript& old : m_page->scripts().find(name))
        m_page->scripts().remove(old);
    QString body;
    for (const QString& path : std::as_const(m_injectedFiles)) {
        bool ok = false;
        const QString text = readUtf8(path, &ok);
        if (!ok)
            continue;
        if (path.endsWith(QLatin1String(".js")))
            body += QStringLiteral("try{(0,eval)(") + detail::jsonText(text) + QStringLiteral(");}catch(e){}\n");
        else if (path.endsWith(QLatin1String(".css")))
            body += cssInsertion(text) + u'\n';
    }
    if (body.isEmpty())
        return;
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::Deferred);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(true);
    // The main frame gets the files when its load finishes.
    script.setSourceCode(QStringLiteral("if (window !== window.top) {\n") + body + u'}');
    m_page->scripts().insert(script);
}

void SSBDocumentWebView::frameLoaded(bool)
{
    setInProgress(false);
    emit documentLocationChanged();
    for (const QString& path : std::as_const(m_injectedFiles)) {
        if (path.endsWith(QLatin1String(".js")))
            injectJavaScriptFileToFrame(path);
        else if (path.endsWith(QLatin1String(".css")))
            injectCSSFileToFrame(path);
    }
}

void SSBDocumentWebView::registerInstance()
{
    if (m_instanceID.isEmpty())
        m_instanceID = QStringLiteral("ssb_instance_%1").arg(++g_instanceSerial);
    {
        QMutexLocker lock(&g_registryMutex);
        sbbViewInstances().insert(m_instanceID, this);
    }
    m_interceptor->setInstanceID(m_instanceID);
}

void SSBDocumentWebView::unregisterInstance()
{
    if (m_instanceID.isEmpty())
        return;
    {
        QMutexLocker lock(&g_registryMutex);
        sbbViewInstances().remove(m_instanceID);
    }
    m_instanceID.clear();
    m_interceptor->setInstanceID(QString());
}

SSBDocumentWebView* SSBDocumentWebView::instanceForID(const QString& id)
{
    if (id.isEmpty())
        return nullptr;
    QMutexLocker lock(&g_registryMutex);
    return sbbViewInstances().value(id).data();
}

SSBDocumentWebView* SSBDocumentWebView::viewForPageRequest(const QWebEngineUrlRequestJob* job)
{
    const QString id = QString::fromUtf8(job->requestHeaders().value(QByteArrayLiteral("ssb-instanceid")));
    SSBDocumentWebView* view = instanceForID(id);
    return view && view->acceptsPageRequestsFrom(job->initiator()) ? view : nullptr;
}

bool SSBDocumentWebView::acceptsPageRequestsFrom(const QUrl& initiator) const
{
    if (initiator.scheme() != QLatin1String("file"))
        return false;
    const QUrl shown = m_page->url();
    if (!shown.isLocalFile())
        return false;
    return isInside(QFileInfo(shown.toLocalFile()).canonicalFilePath(), m_pageFolder);
}

QMenu* SSBDocumentWebView::makeContextMenu()
{
    auto* menu = new QMenu(this);
    for (QAction* action : actions())
        menu->addAction(action);
    if (platform::UserDefaults::standard().integerForKey(QStringLiteral("IncludeDebugMenu")) != 0 &&
        lastContextMenuRequest()) {
        QMenu* standard = createStandardContextMenu();
        if (!menu->isEmpty())
            menu->addSeparator();
        for (QAction* action : standard->actions())
            menu->addAction(action);
        standard->setParent(menu);
    }
    return menu;
}

void SSBDocumentWebView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (menu->isEmpty()) {
        delete menu;
        return;
    }
    menu->popup(event->globalPos());
}

QVariant SSBDocumentWebView::handleBridgeCall(const QString& method, const QVariantList& args)
{
    const QVariant first = args.value(0);
    if (method == QLatin1String("windowObjectCleared")) {
        windowObjectCleared();
    } else if (method == QLatin1String("ssbconsolelog_")) {
        ssbconsolelog(platform::description(first));
    } else if (method == QLatin1String("ssbcallback_data_")) {
        return ssbcallbackData(first.toString(), args.value(1));
    } else if (method == QLatin1String("ssbeventlock")) {
        ssbeventlock();
    } else if (method == QLatin1String("ssbeventunlock")) {
        ssbeventunlock();
    } else if (method == QLatin1String("ssbgetconfig_")) {
        return ssbgetconfig(first.toString());
    } else if (method == QLatin1String("ssbsetconfig_value_")) {
        ssbsetconfigValue(first.toString(), args.value(1));
    }
    return {};
}

void SSBDocumentWebView::windowObjectCleared()
{
    m_messageListLock = false;
    m_messageList.clear();
    platform::NotificationCenter::defaultCenter().post(kFrameLoaded, this);
}

void SSBDocumentWebView::ssbconsolelog(const QString& text)
{
    qCInfo(lcWebView).noquote() << QStringLiteral("JSLog: ") + text;
}

QVariant SSBDocumentWebView::ssbcallbackData(const QString& message, const QVariant& data)
{
    SSBWebViewDelegate* d = delegate();
    if (!d)
        return {};
    if (message.startsWith(QLatin1String("POST "))) {
        if (d->respondsToHook(SSBWebViewDelegate::Hook::DataRequest)) {
            platform::URLRequest request(QUrl(message.mid(5)));
            request.method = QByteArrayLiteral("POST");
            request.body = data.toString().toUtf8();
            (void)d->webviewHandleDataRequest(this, request);
        }
        return {};
    }
    if (d->respondsToHook(SSBWebViewDelegate::Hook::MessageWithData))
        return d->webviewHandleMessageWithData(this, message, data);
    return {};
}

void SSBDocumentWebView::ssbeventlock()
{
    m_messageListLock = true;
}

void SSBDocumentWebView::ssbeventunlock()
{
    m_messageListLock = false;
    processMessages();
}

QVariant SSBDocumentWebView::ssbgetconfig(const QString& name) const
{
    if (!configKeyAdmissible(m_configAllowList, name)) {
        qCWarning(lcWebView).noquote() << QStringLiteral("page may not read the setting ") + name;
        return {};
    }
    return platform::UserDefaults::standard().objectForKey(name);
}

void SSBDocumentWebView::ssbsetconfigValue(const QString& name, const QVariant& value)
{
    if (!configKeyAdmissible(m_configAllowList, name)) {
        qCWarning(lcWebView).noquote() << QStringLiteral("page may not change the setting ") + name;
        return;
    }
    if (!isPropertyListValue(value) || detail::jsonText(value).toUtf8().size() > kMaxConfigValueBytes) {
        qCWarning(lcWebView).noquote() << QStringLiteral("page gave no storable value for the setting ") + name;
        return;
    }
    platform::UserDefaults::standard().setObjectForKey(value, name);
}

bool SSBDocumentWebView::handleLink(const QUrl& url)
{
    Q_UNUSED(url);
    qCWarning(lcWebView).noquote() << QStringLiteral("you should override the handleLink:");
    return false;
}

bool SSBDocumentWebView::decidePolicyForNavigation(const QUrl& url)
{
    if (url.scheme().startsWith(QLatin1String("ssb-")) || url.path().startsWith(QLatin1String("/ssb-")) ||
        url.scheme() == QLatin1String("file") || m_inProgress)
        return true;
    return handleLink(url);
}

bool SSBDocumentWebView::event(QEvent* event)
{
    if (event->type() == QEvent::ParentChange)
        followWindow();
    else if (m_lastwindow == this && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        platform::TimedCalls::instance().callAfter(this, "chkVisibility", {}, 0.01,
                                                   platform::TimedCalls::Pending::Replace);
    return QWebEngineView::event(event);
}

bool SSBDocumentWebView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lastwindow && (event->type() == QEvent::Show || event->type() == QEvent::Hide))
        // Every report of the window's visibility leads, 0.01 s later, to one check.
        platform::TimedCalls::instance().callAfter(this, "chkVisibility", {}, 0.01,
                                                   platform::TimedCalls::Pending::Replace);
    return QWebEngineView::eventFilter(watched, event);
}

void SSBDocumentWebView::followWindow()
{
    if (!m_awake)
        return;
    QWidget* w = window();
    if (w == m_lastwindow)
        return;
    if (m_lastwindow) {
        m_lastwindow->removeEventFilter(this);
        m_lastwindow = nullptr;
        dodeinit();
    }
    m_lastwindow = w;
    if (w != this)
        w->installEventFilter(this);
    platform::TimedCalls::instance().callAfter(this, "chkVisibility", {}, 0.01, platform::TimedCalls::Pending::Replace);
}

void SSBDocumentWebView::chkVisibility()
{
    if (m_lastwindow && m_lastwindow->isVisible())
        doinit();
    else
        dodeinit();
}

void SSBDocumentWebView::doinit()
{
    if (!m_started)
        startWebView();
    m_started = true;
}

void SSBDocumentWebView::dodeinit()
{
    if (m_started)
        stopWebView();
    m_started = false;
}

} // namespace stroven
