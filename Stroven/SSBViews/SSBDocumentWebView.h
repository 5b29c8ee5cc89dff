#pragma once
// A web view that shows one page file of the program and joins the page's scripts to native code:
// the page bridge (the object "SSBDocument" and its six page functions), a native-to-page message
// queue the page can hold, the instance id that lets the page schemes find the view, script and style
// files injected after every load, start and stop as the window shows and hides, and a policy for the
// links the page may follow.
//
// Made in code: set bundlePath, injectedFiles and the delegate, then call awakeFromNib().

#include "Stroven/SSBViews/SSBWebViewDelegate.h"

#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <QWebEngineView>

#include <functional>
#include <memory>
#include <shared_mutex>

class QMenu;
class QWebEngineProfile;
class QWebEngineUrlRequestJob;

namespace platform::web {
class PageRequestInterceptor;
}

namespace stroven {

namespace detail {
struct DelegateCell;
class SSBWebPage;
} // namespace detail

class SSBDocumentWebView : public QWebEngineView
{
    Q_OBJECT
    Q_PROPERTY(bool inProgress READ inProgress WRITE setInProgress NOTIFY inProgressChanged)
    Q_PROPERTY(QString documentTitle READ documentTitle NOTIFY documentTitleChanged)
    Q_PROPERTY(QString documentLocation READ documentLocation WRITE setDocumentLocation NOTIFY documentLocationChanged)
public:
    // The program's own pages use the local-page profile; a web location may use another.
    explicit SSBDocumentWebView(QWidget* parent = nullptr, QWebEngineProfile* profile = nullptr);
    ~SSBDocumentWebView() override;

    // Page path fixed, hooks installed, registered, page loading.
    virtual void awakeFromNib();

    QString instanceID() const { return m_instanceID; }
    bool inProgress() const { return m_inProgress; }
    void setInProgress(bool on);
    QString bundlePath() const { return m_bundlePath; }
    void setBundlePath(const QString& path) { m_bundlePath = path; }
    QStringList injectedFiles() const { return m_injectedFiles; }
    void setInjectedFiles(const QStringList& files);
    QString documentTitle() const { return m_documentTitle; }

    SSBWebViewDelegate* delegate() const;
    // Not owned; clear it before the delegate goes away.
    void setDelegate(SSBWebViewDelegate* delegate);

    // The user defaults the page may read and write with ssbconfig_get/ssbconfig_set; empty by
    // default. The view's own settings and the HTTP server's are never admitted.
    QStringList configAllowList() const { return m_configAllowList; }
    void setConfigAllowList(const QStringList& keys) { m_configAllowList = keys; }

    // The folder whose files may use the bridge and the schemes (canonical; known once awake).
    QString pageFolder() const { return m_pageFolder; }

    void loadMainHTML();
    void loadURL(const QUrl& url);
    QString documentLocation() const;
    void setDocumentLocation(const QString& location);
    QUrl documentURL() const;
    QString selectedText() const;
    // Asynchronous: the result, when wanted, arrives in the callback.
    void evaluateScript(const QString& script, std::function<void(const QVariant&)> result = {});
    void sendMessageWithObject(const QString& type, const QVariant& value = QVariant());
    // Into the main frame; sub-frames get injectedFiles through a page script. Unreadable files do nothing.
    void injectJavaScriptFileToFrame(const QString& path);
    void injectCSSFileToFrame(const QString& path);

    void registerInstance();
    void unregisterInstance();
    static SSBDocumentWebView* instanceForID(const QString& id);
    // The registered view a page scheme or bridge request names by its header "ssb-instanceid", when
    // that view accepts the request's initiator; nullptr otherwise.
    static SSBDocumentWebView* viewForPageRequest(const QWebEngineUrlRequestJob* job);

    // The menu the context menu shows: the view's own actions, then the engine's items when the user
    // default IncludeDebugMenu is non-zero. The caller owns it.
    QMenu* makeContextMenu();

    // Whether a page scheme or bridge request from that initiator may be answered: a file origin, and
    // the view shows a file inside its page folder.
    bool acceptsPageRequestsFrom(const QUrl& initiator) const;
    // The thread-safe part that answers "ssb-xall" off the UI thread.
    std::shared_ptr<detail::DelegateCell> delegateCell() const { return m_cell; }

    // A bridge call of the page (the private scheme's method and its arguments); the answer goes back.
    QVariant handleBridgeCall(const QString& method, const QVariantList& args);

    // Queue-delivery limits, lowered by tests.
    static constexpr int kMaxMessagesPerPass = 1000;

    // Hooks for subclasses.
    virtual void initWebView() {}
    virtual void startWebView() {}
    virtual void stopWebView() {}
    virtual bool handleLink(const QUrl& url);

    // The native side of the page functions.
    void ssbconsolelog(const QString& text);
    virtual QVariant ssbcallbackData(const QString& message, const QVariant& data);
    void ssbeventlock();
    void ssbeventunlock();
    QVariant ssbgetconfig(const QString& name) const;
    void ssbsetconfigValue(const QString& name, const QVariant& value);

    // The navigation policy: allowed, or not (handleLink decided).
    bool decidePolicyForNavigation(const QUrl& url);
    bool isStarted() const { return m_started; }
    int pendingMessageCount() const { return int(m_messageList.size()); }
    bool messageListLocked() const { return m_messageListLock; }

signals:
    void inProgressChanged(bool inProgress);
    void documentTitleChanged(const QString& title);
    void documentLocationChanged();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private slots:
    void chkVisibility();
    void processMessages();

private:
    friend class detail::SSBWebPage;
    void windowObjectCleared();
    void followWindow();
    void doinit();
    void dodeinit();
    void frameLoaded(bool ok);
    void rebuildSubFrameScript();

    QString m_instanceID;
    QList<QVariantMap> m_messageList;
    bool m_messageListLock = false;
    bool m_initialized = false;
    bool m_started = false;
    QPointer<QWidget> m_lastwindow;
    bool m_inProgress = false;
    QString m_bundlePath;
    QStringList m_injectedFiles;
    QString m_documentTitle;
    QStringList m_configAllowList;
    QString m_pageFolder;
    bool m_awake = false;
    detail::SSBWebPage* m_page = nullptr;
    platform::web::PageRequestInterceptor* m_interceptor = nullptr;
    std::shared_ptr<detail::DelegateCell> m_cell;
};

namespace detail {

// The delegate as the page schemes' worker threads see it: it stays valid while a call holds the
// lock, and the view clears it (under the lock) before it goes.
struct DelegateCell
{
    mutable std::shared_mutex mutex;
    SSBWebViewDelegate* delegate = nullptr;
    SSBDocumentWebView* view = nullptr;
};

} // namespace detail
} // namespace stroven
