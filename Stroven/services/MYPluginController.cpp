#include "Stroven/services/MYPluginController.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros.h"
#include "Stroven/services/MYAppleScriptPlugin.h"
#include "Stroven/services/MYAutomatorPlugin.h"

#include "platform/scripting/DesktopWindows.h"
#include "platform/scripting/Workflow.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace stroven {

namespace {

Q_LOGGING_CATEGORY(lcPlugins, "stroven.plugins", QtInfoMsg)

const QString kPluginsKey = QStringLiteral("plugins");

using Table = QHash<QString, std::shared_ptr<MYPlugin>>;

// One table for every registry; made by the first and kept while the application runs. Its script
// engines go with the application object, before the libraries they need are unloaded.
Table& sharedTable()
{
    static Table* table = [] {
        qAddPostRoutine([] { sharedTable().clear(); });
        return new Table;
    }();
    return *table;
}

QList<MYPluginController*>& liveControllers()
{
    static QList<MYPluginController*> controllers;
    return controllers;
}

bool isWordBreak(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Code runs from these files, so only what this user (or the system) owns and no other user can
// change is loaded: neither the group nor the world may write it. Links are judged by what they
// point to.
bool isOwnedAndProtected(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return (st.st_uid == ::geteuid() || st.st_uid == 0) && !(st.st_mode & (S_IWGRP | S_IWOTH));
}

bool mayLoad(const QString& listedPath)
{
    if (!isOwnedAndProtected(listedPath))
        return false;
    return !listedPath.endsWith(u'/') || isOwnedAndProtected(QString(listedPath + QStringLiteral("run")));
}

// The folder's entries in byte order. The folder comes from the application's variable table only:
// a user default must never say where code is loaded from.
QStringList listFolder(const QString& variable)
{
    const QString folder = f(variable);
    if (!folder.startsWith(u'/'))
        return {}; // unset: never a folder relative to wherever the process runs
    // Whoever may write the folder may put any plug-in into it.
    if (QFileInfo::exists(folder) && !isOwnedAndProtected(folder)) {
        qCWarning(lcPlugins, "plug-in folder %s is not read: another user owns it or may change it",
                  qUtf8Printable(folder));
        return {};
    }

    QStringList entries = ls_files(QString(path_glob_escaped(folder) + QStringLiteral("/*")),
                                   PatternExpansion::EnvironmentOnly);
    std::sort(entries.begin(), entries.end(),
              [](const QString& a, const QString& b) { return QFile::encodeName(a) < QFile::encodeName(b); });
    return entries;
}

enum class Kind { None, Script, Workflow };

// Scripts are files. Workflows are programs: an executable file, or a folder holding an executable
// "run"; anything else of that name (a workflow bundle of another system) cannot run here.
Kind kindOf(const QString& path)
{
    const QString ext = path_basename_ext(path);
    if (ext.compare(QLatin1String("js"), Qt::CaseInsensitive) == 0)
        return path.endsWith(u'/') ? Kind::None : Kind::Script;
    if (ext.compare(QLatin1String("workflow"), Qt::CaseInsensitive) == 0)
        return platform::Workflow(path).executable().isEmpty() ? Kind::None : Kind::Workflow;
    return Kind::None;
}

} // namespace

MYPluginController::MYPluginController(QObject* parent) : QObject(parent)
{
    liveControllers().append(this);
    // Scripts ask for the front window; without a provider set by then they see the desktop's.
    platform::installDesktopWindowProviders();
    loadPlugins();
}

MYPluginController::~MYPluginController()
{
    liveControllers().removeOne(this);
}

void MYPluginController::awakeFromNib()
{
    loadPlugins();
}

QList<std::shared_ptr<MYPlugin>> MYPluginController::plugins() const
{
    return sharedTable().values();
}

std::shared_ptr<MYPlugin> MYPluginController::pluginForName(const QString& name) const
{
    if (name.isNull())
        return nullptr;
    return sharedTable().value(capitalizedName(name));
}

QString MYPluginController::capitalizedName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < name.size();) {
        const QChar c = name.at(i);
        if (isWordBreak(c)) {
            out += c;
            wordStart = true;
            ++i;
            continue;
        }
        // One code point, surrogate pairs included.
        const qsizetype length =
            c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate() ? 2 : 1;
        const QString point = name.mid(i, length);
        if (wordStart) {
            const char32_t ucs4 =
                length == 2 ? QChar::surrogateToUcs4(point.at(0), point.at(1)) : c.unicode();
            const char32_t title = QChar::toTitleCase(ucs4);
            out += QString::fromUcs4(&title, 1);
        } else {
            out += point.toLower();
        }
        wordStart = false;
        i += length;
    }
    return out;
}

void MYPluginController::loadPlugins(QObject* sender)
{
    Q_UNUSED(sender);
    const QList<MYPluginController*> observed = liveControllers();
    for (MYPluginController* controller : observed)
        detail::changing_start(controller, kPluginsKey);

    Table& table = sharedTable();
    table.clear();
    const QStringList userPaths = listFolder(QStringLiteral("${APP_SUPPORT_PLUGINS}"));
    const QStringList paths = userPaths + listFolder(QStringLiteral("${APP_PLUGINS}"));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QString& path = paths.at(i);
        const QString key = capitalizedName(path_basename_noext(path));
        const Kind kind = kindOf(path);
        if (kind == Kind::None || table.contains(key))
            continue;
        if (!mayLoad(path)) {
            qCWarning(lcPlugins, "plug-in %s is not loaded: another user owns it or may change it",
                      qUtf8Printable(path));
            continue;
        }
        // The user's scripts run in a process of their own: one that loops or allocates without end
        // is killed there, and takes its memory with it. The built-in ones are ours and run here.
        if (kind == Kind::Script)
            table.insert(key, std::make_shared<MYAppleScriptPlugin>(path, i < userPaths.size()));
        else
            table.insert(key, std::make_shared<MYAutomatorPlugin>(path));
    }

    for (MYPluginController* controller : observed)
        detail::changing_end(controller, kPluginsKey);
}

} // namespace stroven
