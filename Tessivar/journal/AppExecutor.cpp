#include "Tessivar/journal/AppExecutor.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/mymacros_cocoa.h"
#include "Stroven/services/MYPlugin.h"
#include "Stroven/services/MYPluginController.h"
#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocuments.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/Clock.h"
#include "platform/events/MethodInvoker.h"
#include "platform/values/Values.h"
#include "platform/workspace/Workspace.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QUrl>

Q_LOGGING_CATEGORY(lcAppExecutor, "tessivar.appexecutor", QtInfoMsg)

namespace tessivar {

namespace {

const QLatin1String kFileScheme("file://");
const QLatin1String kTitleScheme("title:");

// The text's path extension: what follows the last "." of its last path component.
QString pathExtension(const QString& text)
{
    const QUrl url(text);
    return QFileInfo(url.isValid() && !url.scheme().isEmpty() ? url.path() : text).suffix();
}

// A plug-in's answer counts as "opened" when its integer value is not 0. Records and lists (a
// workflow's FILE_LIST) have none, so they count as 0.
bool answerOpened(const QVariant& answer)
{
    return (platform::isNumber(answer) || platform::isString(answer)) && platform::integerValue(answer) != 0;
}

} // namespace

AppExecutor::AppExecutor(QObject* parent) : QObject(parent) {}

AppExecutor::~AppExecutor() = default;

void AppExecutor::openURL(const QString& url, const QString& appId)
{
    // Recorded texts can carry blanks and line ends around them: every decision reads the trimmed text.
    const QString trimmed = url.trimmed();
    QString pluginName = appId;
    if (pluginName.isEmpty() && trimmed.startsWith(kFileScheme))
        pluginName = QStringLiteral("OpenExtension.%1").arg(pathExtension(trimmed));

    QVariantMap argument;
    if (trimmed.startsWith(kTitleScheme)) {
        const QString raw = trimmed.mid(kTitleScheme.size());
        // An escape that is not UTF-8 keeps the title as it was recorded.
        const QString title = stroven::NSString_ext::decodeURL(raw).value_or(raw).trimmed();
        argument.insert(QStringLiteral("WINDOW_TITLE"), title);
        argument.insert(QStringLiteral("APPLICATION_ID"), appId);
        pluginName = QStringLiteral("OpenCocoaApp");
    } else if (pathExtension(trimmed).compare(QLatin1String("tessinoted"), Qt::CaseInsensitive) == 0) {
        (void)openNote(trimmed);
        notifyDelegate(url);
        return;
    }

    const std::shared_ptr<stroven::MYPlugin> plugin =
        pluginController && !pluginName.isEmpty() ? pluginController->pluginForName(pluginName) : nullptr;
    if (plugin) {
        argument.insert(QStringLiteral("CURRENT_URL"), trimmed);
        if (trimmed.startsWith(kFileScheme))
            argument.insert(QStringLiteral("CURRENT_PATH"), stroven::f(trimmed));
        if (answerOpened(plugin->executeSubroutineWithArgs(QStringLiteral("open_path"), argument))) {
            notifyDelegate(url);
            return;
        }
    }
    workspaceOpen(trimmed, pluginName);
    notifyDelegate(trimmed);
}

void AppExecutor::workspaceOpen(const QString& text, const QString& appId)
{
    const QString trimmed = text.trimmed();
    const QUrl url = stroven::u(trimmed);
    if (!url.isValid()) {
        qCWarning(lcAppExecutor).noquote() << QStringLiteral("invalid URL: %1").arg(text);
        return;
    }
    // A compiled script runs instead of being opened.
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().compare(QLatin1String("scpt"), Qt::CaseInsensitive) == 0) {
        m_executingAS = true;
        const QString script = url.toString(QUrl::FullyEncoded);
        platform::Clock::shared().callAfter(this, kScriptDelay, [this, script] { executeAppleScript(script); });
        return;
    }
    platform::workspace::Workspace& workspace = platform::workspace::Workspace::shared();
    if (!appId.isEmpty() && workspace.openUrlsWithApplication({url}, appId))
        return;
    if (workspace.openUrl(url))
        return;
    qCWarning(lcAppExecutor).noquote() << QStringLiteral("could not open %1").arg(trimmed);
    stroven::MYDisplayError(QStringLiteral("The item could not be opened."), trimmed);
}

QString AppExecutor::scriptRunner()
{
    const QString program = platform::UserDefaults::standard().stringForKey(kScriptRunnerKey).trimmed();
    return program.isEmpty() ? kDefaultScriptRunner : program;
}

void AppExecutor::executeAppleScript(const QString& text)
{
    m_executingAS = true;
    const QUrl url = stroven::u(text.trimmed());
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    const QString program = scriptRunner();
    // The path is the runner's one argument; no shell ever reads it.
    if (path.isEmpty())
        qCWarning(lcAppExecutor).noquote() << QStringLiteral("no script file in %1").arg(text);
    else if (!QProcess::startDetached(program, {path}))
        qCWarning(lcAppExecutor).noquote() << QStringLiteral("could not start %1 for %2").arg(program, path);
    else
        qCInfo(lcAppExecutor).noquote() << QStringLiteral("started %1 for %2").arg(program, path);
    m_executingAS = false;
}

void AppExecutor::notifyDelegate(const QString& url)
{
    if (delegate && platform::findMethod(delegate, "didOpenURL").isValid())
        (void)platform::invokeMethod(delegate, "didOpenURL", {url});
}

bool AppExecutor::openNote(const QString& text)
{
    JournalDocuments* notes = documents;
    if (!notes && AppDelegate::shared())
        notes = AppDelegate::shared()->documents();
    const QString path = stroven::f(text);
    QString error;
    if (!notes || path.isEmpty() || !notes->openNoteDocument(path, &error)) {
        qCWarning(lcAppExecutor).noquote() << "could not open the note" << text << error;
        return false;
    }
    return true;
}

} // namespace tessivar
