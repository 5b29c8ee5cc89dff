#include "Stroven/services/MYApplicationDelegate.h"
#include "Stroven/services/MYDataStore.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSString_ext_expand.h"
#include "Stroven/foundation/mymacros.h"
#include "platform/preview/PreviewPanel.h"
#include "platform/bundle/Bundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dialogs/DialogEngine.h"
#include "platform/events/MenuValidation.h"
#include "platform/events/MethodInvoker.h"
#include "platform/format/Format.h"
#include "platform/ipc/ApplicationService.h"
#include "platform/ipc/DesktopIntegration.h"
#include "platform/ipc/TaskbarEntry.h"
#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLoggingCategory>
#include <QMenu>
#include <QSpinBox>
#include <QSystemTrayIcon>

namespace {
Q_LOGGING_CATEGORY(lcServices, "stroven.services", QtInfoMsg)

// Settings of the build.
const char* const kBugReportAddress = "bugs@pelvaro.com";
const char* const kSupportSite = "https://www.pelvaro.com";

const QString kDockIconKey = QStringLiteral("LSUIElement");

stroven::MYApplicationDelegate* g_delegate = nullptr;

// What a control says when it sends an action: on or off for switches, the value for sliders.
qint64 senderIntegerValue(QObject* sender)
{
    if (!sender)
        return 0;
    if (auto* action = qobject_cast<QAction*>(sender))
        return action->isChecked() ? 1 : 0;
    if (auto* button = qobject_cast<QAbstractButton*>(sender))
        return button->isChecked() ? 1 : 0;
    if (auto* slider = qobject_cast<QAbstractSlider*>(sender))
        return slider->value();
    if (auto* spin = qobject_cast<QSpinBox*>(sender))
        return spin->value();
    const QVariant value = sender->property("integerValue");
    return value.isValid() ? platform::integerValue(value) : 0;
}

QString expanded(const char* text)
{
    return stroven::NSString_ext::stringByExpandingEnv(QString::fromUtf8(text));
}

const char* accessProblemText(platform::ipc::FrontWindowAccess access)
{
    using platform::ipc::FrontWindowAccess;
    switch (access) {
    case FrontWindowAccess::WaylandSession:
        return "The ${APP_NAME} records the window in front through the X11 window manager, which a Wayland "
               "session keeps from other programs. To let it fully integrate with 3rd party applications, "
               "log "
               "out and choose an X11 (Xorg) session at the login screen.\n";
    case FrontWindowAccess::NoDisplay:
        return "The ${APP_NAME} cannot reach the X11 display: DISPLAY is not set or its server does not "
               "answer. "
               "It needs an X11 session to fully integrate with 3rd party applications.\n";
    case FrontWindowAccess::NotReported:
    case FrontWindowAccess::Available:
        break;
    }
    return "The ${APP_NAME} asks the window manager which window is in front, and this window manager does "
           "not "
           "say (it offers no _NET_ACTIVE_WINDOW). To let it fully integrate with 3rd party applications, "
           "use a "
           "window manager that follows the EWMH standard, such as Openbox, Xfwm, Metacity, Mutter or "
           "KWin.\n";
}

} // namespace

namespace stroven {

namespace detail {

// The application service's requests, turned into the delegate's hooks.
class DelegateRequests : public platform::ipc::ApplicationRequestHandler
{
public:
    explicit DelegateRequests(MYApplicationDelegate* d) : m_d(d) {}

    platform::ipc::RequestError openLocation(const QString& url) override
    {
        const MYApplicationDelegate::OpenLocationReply reply =
            m_d->handleOpenLocationAppleEventWithReplyEvent(url);
        return {reply.errn, reply.errs};
    }

    void openFile(const QString& path, const QString& searchText) override
    {
        const bool wasInEvent = m_d->m_inOpenEvent;
        const QString outerText = m_d->m_searchText;
        m_d->m_inOpenEvent = true;
        m_d->m_searchText = searchText;
        m_d->applicationOpenFile(path);
        m_d->m_inOpenEvent = wasInEvent;
        m_d->m_searchText = outerText;
    }

    void activate() override { m_d->activateIgnoringOtherApps(); }

    // Answered first: the quit may ask questions, and the caller waits for the answer meanwhile.
    void quit() override
    {
        QMetaObject::invokeMethod(m_d, [d = m_d] { d->quitRequested(); }, Qt::QueuedConnection);
    }

    void recordPasteboard() override
    {
        QString error;
        m_d->handleFromServiceUserDataError(QGuiApplication::clipboard(), QString(), &error);
        if (!error.isEmpty())
            qCWarning(lcServices).noquote() << error;
    }

private:
    MYApplicationDelegate* m_d;
};

} // namespace detail

MYApplicationDelegate::MYApplicationDelegate(QObject* parent)
    : MYApplicationDelegate(platform::ipc::ApplicationService::shared(), parent)
{
}

MYApplicationDelegate::MYApplicationDelegate(platform::ipc::ApplicationService& service, QObject* parent)
    : QObject(parent), m_service(&service), m_requests(std::make_unique<detail::DelegateRequests>(this))
{
    registerDefaults();
    g_delegate = this;
    // Menus ask the focused view which of their items apply.
    platform::MenuValidation::install();
    // The get-URL requests, the files and the Services entry all arrive through the service.
    m_service->setHandler(m_requests.get());
    set_appctx_store(&m_applicationContext);
    if (QCoreApplication* app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { applicationWillTerminate(); });
}

MYApplicationDelegate::~MYApplicationDelegate()
{
    if (m_service && m_service->handler() == m_requests.get())
        m_service->setHandler(nullptr);
    if (g_delegate == this) {
        g_delegate = nullptr;
        set_appctx_store(nullptr);
    }
}

MYApplicationDelegate* MYApplicationDelegate::applicationDelegate()
{
    return g_delegate;
}

QMenu* MYApplicationDelegate::statusBarMenu() const
{
    return m_statusBarMenu;
}

void MYApplicationDelegate::setStatusBarMenu(QMenu* menu)
{
    m_statusBarMenu = menu;
}

void MYApplicationDelegate::registerDefaults()
{
    const QVariant defaults = platform::plist::read(f(QStringLiteral("${APP_RESOURCES}/Defaults.plist")));
    if (defaults.metaType() == QMetaType::fromType<QVariantMap>())
        platform::UserDefaults::standard().registerDefaults(defaults.toMap());
}

MYApplicationDelegate::OpenLocationReply
MYApplicationDelegate::handleOpenLocationAppleEventWithReplyEvent(const QString& urlText)
{
    if (urlText.isEmpty())
        return {};
    const QUrl url(urlText, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return {};
    if (applicationOpenLocation(url))
        return {};
    return {-1708, QStringLiteral("error handling this URL")};
}

QString MYApplicationDelegate::requestedSearchString() const
{
    if (!m_inOpenEvent || m_searchText.isEmpty())
        return QString();
    return m_searchText;
}

bool MYApplicationDelegate::openMostRecentDocument()
{
    const QList<QUrl> recent = recentDocumentURLs();
    for (const QUrl& url : recent) {
        if (!doOpenMostRecentDocument(url))
            continue;
        QString error;
        const bool opened = openDocumentWithContentsOfURLDisplay(url, true, &error);
        if (!opened)
            qCWarning(lcServices).noquote() << "could not reopen" << url.toString() << error;
        return opened;
    }
    return false;
}

void MYApplicationDelegate::applicationDidFinishLaunching()
{
    if (m_statusBarMenu)
        makeStatusBarMenu();

    // The user's own switch first; the bundle's value stands until the user changes it.
    QVariant hidden = platform::UserDefaults::standard().objectForKey(kDockIconKey);
    if (platform::isNil(hidden))
        hidden = platform::plist::read(f(QStringLiteral("${APP_CONTENTS}/Info.plist")))
                     .toMap()
                     .value(kDockIconKey);
    m_displayDockIcon = !(hidden.isValid() && platform::boolValue(hidden));
    emit displayDockIconChanged(m_displayDockIcon);
    platform::ipc::setWindowsShowInTaskbar(m_displayDockIcon);

    // What waits (our own command line, early calls) is answered once the subclass's launch step
    // is over as well.
    if (m_service)
        QMetaObject::invokeMethod(
            m_service, [service = m_service] { service->startDelivery(); }, Qt::QueuedConnection);
}

void MYApplicationDelegate::applicationWillTerminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    saveSharedDataStore();
    if (!platform::UserDefaults::standard().synchronize())
        qCWarning(lcServices) << "could not save the user defaults";
}

void MYApplicationDelegate::makeStatusBarMenu()
{
    const QList<QAction*> items = m_statusBarMenu->actions();
    if (items.isEmpty() || !items.constFirst()->isVisible())
        return;
    QAction* item = items.constFirst();
    m_statusBarItem = new QSystemTrayIcon(this);
    QIcon icon = item->icon();
    if (icon.isNull())
        icon = QApplication::windowIcon();
    // Drawn in the panel's own colours.
    icon.setIsMask(true);
    m_statusBarItem->setIcon(icon);
    const QString richTitle = item->property("attributedTitle").toString();
    m_statusBarItem->setToolTip(richTitle.isEmpty() ? item->text() : richTitle);
    if (QObject* target = item->property("target").value<QObject*>()) {
        m_statusItemTarget = target;
        m_statusItemAction = item->property("action").toByteArray();
        connect(m_statusBarItem, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    if (reason != QSystemTrayIcon::Trigger || !m_statusItemTarget)
                        return;
                    if (!platform::invokeMethod(m_statusItemTarget, m_statusItemAction,
                                                {QVariant::fromValue<QObject*>(m_statusBarItem)}))
                        qCWarning(lcServices) << "the status item's action" << m_statusItemAction << "failed";
                });
    }
    if (QMenu* submenu = item->menu())
        m_statusBarItem->setContextMenu(submenu);
    // Without a tray host nothing shows, and the program goes on.
    if (!icon.isNull())
        m_statusBarItem->show();
}

void MYApplicationDelegate::toggleDockIcon(QObject* sender)
{
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    defaults.setBoolForKey(senderIntegerValue(sender) < 1, kDockIconKey);
    if (!defaults.synchronize())
        qCWarning(lcServices) << "could not save the taskbar switch";
}

bool MYApplicationDelegate::launchAtLogin()
{
    m_launchAtLogin = platform::ipc::isLaunchedAtLogin(programPath());
    return m_launchAtLogin;
}

void MYApplicationDelegate::toggleLaunchAtLogin(QObject* sender)
{
    QString error;
    if (!platform::ipc::setLaunchedAtLogin(senderIntegerValue(sender) > 0, programPath(), &error))
        qCWarning(lcServices).noquote() << "login item:" << error;
}

void MYApplicationDelegate::checkUIScripting(QObject* sender)
{
    const bool explicitCheck = qobject_cast<QAbstractButton*>(sender) || qobject_cast<QAction*>(sender);
    platform::UserDefaults& defaults = platform::UserDefaults::standard();
    const QString key = uiScriptingSuppressionKey();
    if (!explicitCheck && defaults.boolForKey(key))
        return;

    using platform::dialogs::DialogEngine;
    using platform::ipc::FrontWindowAccess;
    const FrontWindowAccess access = frontWindowAccess();
    DialogEngine& dialogs = DialogEngine::instance();
    if (access == FrontWindowAccess::Available) {
        // Nothing to explain; only an asked-for check gets an answer.
        if (explicitCheck)
            dialogs.runModal(
                {platform::dialogs::AlertStyle::Informational,
                 expanded("${APP_NAME} can see the front window"),
                 expanded("The window manager reports the window in front, so the ${APP_NAME} can "
                          "fully integrate with 3rd party applications."),
                 {QStringLiteral("OK")}});
        return;
    }
    dialogs.requestUserAttention(platform::dialogs::Attention::Critical);
    const platform::dialogs::DialogResponse response = dialogs.runModal(
        {platform::dialogs::AlertStyle::Warning,
         expanded("${APP_NAME} cannot see the front window"),
         expanded(accessProblemText(access)),
         {QStringLiteral("OK"), QStringLiteral("Tell me more"), QStringLiteral("Done, don't bother me")}});
    if (response.button == 1)
        openURL(QUrl(QString(QString::fromUtf8(kSupportSite) +
                             QStringLiteral("/support/enable-ui-scripting-access/"))));
    defaults.setBoolForKey(true, key);
    if (!defaults.synchronize())
        qCWarning(lcServices) << "could not save" << key;
}

void MYApplicationDelegate::togglePreviewPanel(QObject* sender)
{
    Q_UNUSED(sender);
    QWidget* panel = sharedPreviewPanel(false);
    if (panel && panel->isVisible()) {
        panel->hide();
        return;
    }
    if (!panel)
        panel = sharedPreviewPanel(true);
    if (!panel)
        return;
    panel->show();
    panel->raise();
    panel->activateWindow();
}

void MYApplicationDelegate::sendBugReport(QObject* sender)
{
    Q_UNUSED(sender);
    openURL(QUrl(QString(QStringLiteral("mailto:") + QString::fromUtf8(kBugReportAddress) +
                         QStringLiteral("?subject=BUG+REPORT"))));
}

void MYApplicationDelegate::goToHomePage(QObject* sender)
{
    Q_UNUSED(sender);
    const QString home =
        platform::UserDefaults::standard().stringForKey(QStringLiteral("HOME_PAGE")).trimmed();
    if (home.isEmpty())
        return;
    const QUrl url(home);
    if (url.isValid())
        openURL(url);
}

QString MYApplicationDelegate::programPath()
{
    return QCoreApplication::applicationFilePath();
}

QString MYApplicationDelegate::uiScriptingSuppressionKey()
{
    return platform::format(QStringLiteral("do_not_check_ui_scripting_%@"),
                            {platform::Bundle::main().bundleVersion()});
}

bool MYApplicationDelegate::doOpenMostRecentDocument(const QUrl& url)
{
    Q_UNUSED(url);
    return true;
}

bool MYApplicationDelegate::applicationOpenLocation(const QUrl& url)
{
    Q_UNUSED(url);
    return false;
}

bool MYApplicationDelegate::applicationOpenFile(const QString& path)
{
    Q_UNUSED(path);
    return false;
}

void MYApplicationDelegate::handleFromServiceUserDataError(QClipboard* pasteboard, const QString& userData,
                                                           QString* error)
{
    Q_UNUSED(pasteboard);
    Q_UNUSED(userData);
    Q_UNUSED(error);
}

void MYApplicationDelegate::activateIgnoringOtherApps()
{
    QWidget* window = QApplication::activeWindow();
    if (!window) {
        const QList<QWidget*> windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            if (w->isVisible() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)) {
                window = w;
                break;
            }
        }
    }
    if (!window)
        return;
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

void MYApplicationDelegate::quitRequested()
{
    QCoreApplication::quit();
}

QList<QUrl> MYApplicationDelegate::recentDocumentURLs() const
{
    return {};
}

bool MYApplicationDelegate::openDocumentWithContentsOfURLDisplay(const QUrl& url, bool display,
                                                                 QString* error)
{
    Q_UNUSED(url);
    Q_UNUSED(display);
    if (error)
        *error = QStringLiteral("no document controller");
    return false;
}

void MYApplicationDelegate::saveSharedDataStore()
{
    if (auto* store = MYDataStore::existingSharedInstance())
        store->save();
}

QWidget* MYApplicationDelegate::sharedPreviewPanel(bool create)
{
    if (!create && !platform::preview::PreviewPanel::exists())
        return nullptr;
    return platform::preview::PreviewPanel::shared();
}

platform::ipc::FrontWindowAccess MYApplicationDelegate::frontWindowAccess() const
{
    return platform::ipc::frontWindowAccess();
}

void MYApplicationDelegate::openURL(const QUrl& url)
{
    if (!QDesktopServices::openUrl(url))
        qCWarning(lcServices).noquote() << "could not open" << url.toString();
}

} // namespace stroven
