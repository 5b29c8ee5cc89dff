#pragma once
// The base of the application's delegate: the application-level chores that do not depend on
// journals. It registers the default settings, answers the running instance's requests (URLs, files,
// the Services entry), builds the status item, keeps the taskbar-entry and login switches, checks
// that the desktop lets us see the front window, and saves at termination.
//
// The program makes one instance before its event loop starts, calls applicationDidFinishLaunching()
// when the loop starts, and quitting calls applicationWillTerminate(). Subclasses fill the hooks.

#include "platform/ipc/ApplicationRequestHandler.h"
#include "platform/ipc/FrontWindowAccess.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <memory>

class QClipboard;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace platform::ipc {
class ApplicationService;
}

namespace stroven {

namespace detail {
class DelegateRequests;
}

class MYApplicationDelegate : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool displayDockIcon READ displayDockIcon NOTIFY displayDockIconChanged)
    Q_PROPERTY(QVariantMap applicationContext READ applicationContext WRITE setApplicationContext)

public:
    // Registers the defaults, becomes the application's delegate and the handler of the process-wide
    // application service (requests wait until launching has finished).
    explicit MYApplicationDelegate(QObject* parent = nullptr);
    // With another service (tests).
    MYApplicationDelegate(platform::ipc::ApplicationService& service, QObject* parent = nullptr);
    ~MYApplicationDelegate() override;

    // The delegate the application has, or nullptr.
    static MYApplicationDelegate* applicationDelegate();

    // The menu whose first item describes the status item; set before launching has finished. The
    // item gives the icon, the tooltip (its dynamic property "attributedTitle" when not empty, else its
    // text), the submenu, and what a click calls: the method named by its property "action" on the
    // object in its property "target", with the status item as sender.
    QMenu* statusBarMenu() const;
    void setStatusBarMenu(QMenu* menu);
    // Made at launch; nullptr when there is no status menu or its first item is hidden.
    QSystemTrayIcon* statusBarItem() const { return m_statusBarItem; }

    // Reads "${APP_RESOURCES}/Defaults.plist" into the user defaults' registration domain.
    void registerDefaults();

    // A URL handed to us: one that does not parse strictly, has no scheme or that
    // applicationOpenLocation refuses answers -1708, "error handling this URL".
    struct OpenLocationReply
    {
        int errn = 0;
        QString errs;
    };
    OpenLocationReply handleOpenLocationAppleEventWithReplyEvent(const QString& urlText);
    // The search text that came with the file being opened now; null when none or empty.
    QString requestedSearchString() const;

    // Opens the first recent document the hook accepts; true when it opened without error.
    bool openMostRecentDocument();

    virtual void applicationDidFinishLaunching();
    virtual void applicationWillTerminate();

    bool displayDockIcon() const { return m_displayDockIcon; }
    // A switch that is off hides the taskbar entry from the next launch on. Kept in the user
    // defaults (key "LSUIElement"), never in the bundle.
    Q_INVOKABLE void toggleDockIcon(QObject* sender);
    bool launchAtLogin();
    Q_INVOKABLE void toggleLaunchAtLogin(QObject* sender);
    // A button or menu item as sender always explains; any other check keeps quiet once the user has
    // seen the explanation in this version.
    Q_INVOKABLE void checkUIScripting(QObject* sender);
    Q_INVOKABLE void togglePreviewPanel(QObject* sender);
    Q_INVOKABLE void sendBugReport(QObject* sender);
    Q_INVOKABLE void goToHomePage(QObject* sender);

    QVariantMap applicationContext() const { return m_applicationContext; }
    void setApplicationContext(const QVariantMap& context) { m_applicationContext = context; }

    // The path of the running program: what the login item and the desktop file start.
    static QString programPath();
    // "do_not_check_ui_scripting_" and the bundle version.
    static QString uiScriptingSuppressionKey();

signals:
    void displayDockIconChanged(bool displayDockIcon);

protected:
    // Hooks.
    virtual bool doOpenMostRecentDocument(const QUrl& url);
    // True when the URL was handled; the base handles none.
    virtual bool applicationOpenLocation(const QUrl& url);
    // A file another program or a second start hands us; requestedSearchString() is set meanwhile.
    virtual bool applicationOpenFile(const QString& path);
    // The Services entry: record what the pasteboard holds.
    virtual void handleFromServiceUserDataError(QClipboard* pasteboard, const QString& userData,
                                                QString* error);
    // A second start without files: the base shows and raises the active (or first) window.
    virtual void activateIgnoringOtherApps();
    // The Quit command from outside (the desktop file's action, `tessivar --quit`); the base quits.
    virtual void quitRequested();
    // The document controller's recent documents, most recent first, and its open call.
    virtual QList<QUrl> recentDocumentURLs() const;
    virtual bool openDocumentWithContentsOfURLDisplay(const QUrl& url, bool display, QString* error);
    // Saves the shared data store when one was made during this run; never makes one.
    virtual void saveSharedDataStore();
    // The shared preview panel; nullptr when there is none (and `create` is false, or none can be made).
    virtual QWidget* sharedPreviewPanel(bool create);
    virtual platform::ipc::FrontWindowAccess frontWindowAccess() const;
    virtual void openURL(const QUrl& url);
    // A script's command or create request; the base can do none.
    virtual platform::ipc::ScriptReply handleScriptRequest(const platform::ipc::ApplicationRequest& request);

private:
    friend class detail::DelegateRequests;
    void makeStatusBarMenu();

    QPointer<platform::ipc::ApplicationService> m_service;
    std::unique_ptr<detail::DelegateRequests> m_requests;
    QVariantMap m_applicationContext;
    QPointer<QMenu> m_statusBarMenu;
    QSystemTrayIcon* m_statusBarItem = nullptr;
    QPointer<QObject> m_statusItemTarget;
    QByteArray m_statusItemAction;
    bool m_displayDockIcon = true;
    bool m_launchAtLogin = false;
    bool m_inOpenEvent = false;
    QString m_searchText;
    bool m_terminated = false;
};

} // namespace stroven
