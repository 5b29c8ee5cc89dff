#include "Stroven/interface/MYOpenWithMenuItem.h"

#include "Stroven/interface/MenuTargetAction_p.h"
#include "platform/values/Values.h"
#include "platform/workspace/DesktopEntry.h"
#include "platform/workspace/IconTheme.h"
#include "platform/workspace/MimeApps.h"
#include "platform/workspace/MimeTypes.h"
#include "platform/workspace/Workspace.h"

#include <QFileInfo>
#include <QMenu>
#include <QPixmap>
#include <QStandardPaths>

namespace stroven {

namespace ws = platform::workspace;

namespace {

// The program of an Exec line: its first word, quotes taken off.
QString programOf(const QString& exec)
{
    const QString line = exec.trimmed();
    if (line.startsWith(QLatin1Char('"'))) {
        const qsizetype end = line.indexOf(QLatin1Char('"'), 1);
        return end < 0 ? QString() : line.mid(1, end - 1);
    }
    return line.section(QLatin1Char(' '), 0, 0);
}

} // namespace

MYOpenWithMenuItem::MYOpenWithMenuItem(const QString& text, QObject* parent) : QAction(text, parent) {}

void MYOpenWithMenuItem::setTarget(QObject* target, const QByteArray& action)
{
    detail::setTargetAction(this, target, action);
}

QList<QAction*> MYOpenWithMenuItem::expandedItems() const
{
    return detail::liveItems(m_expandedItems);
}

bool MYOpenWithMenuItem::isLocated(const QString& desktopId)
{
    const std::optional<ws::DesktopEntry> entry = ws::DesktopEntry::find(desktopId);
    if (!entry)
        return false;
    const QString program = programOf(entry->exec);
    if (program.isEmpty())
        return false;
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

void MYOpenWithMenuItem::setTitle(const QVariant& value)
{
    m_title = value;
    if (!detail::targetOf(this))
        detail::setTargetAction(this, this, "openWith");
    detail::removeItems(m_expandedItems, false);
    if (platform::isNilOrNull(value))
        return;
    const QUrl url(platform::isUrl(value) ? value.toUrl()
                                          : QUrl(platform::description(value), QUrl::StrictMode));
    if (!url.isValid())
        return;
    QStringList handlers;
    if (url.scheme() == QLatin1String("file")) {
        const QString path = url.toLocalFile();
        const QFileInfo fi(path);
        const QString mime =
            fi.exists() ? ws::MimeTypes::forFile(path) : ws::MimeTypes::forFileName(fi.fileName());
        if (!mime.isEmpty())
            handlers = ws::MimeApps::applicationIds(mime);
    } else if (!url.scheme().isEmpty()) {
        handlers = ws::MimeApps::applicationIds(QStringLiteral("x-scheme-handler/") + url.scheme());
    }
    QMenu* menu = detail::menuOf(this);
    int index = 1;
    for (const QString& id : std::as_const(handlers)) {
        if (!isLocated(id))
            continue;
        const std::optional<ws::DesktopEntry> entry = ws::DesktopEntry::find(id);
        auto* item = new QAction(entry->name, menu ? static_cast<QObject*>(menu) : this);
        const QImage icon = ws::IconTheme::image({entry->icon}, 16);
        if (!icon.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(icon)));
        detail::copyItemSettings(this, item);
        item->setEnabled(true);
        item->setVisible(true);
        item->setData(QVariant::fromValue(detail::NSOpenWithInfo{entry->id, url}));
        if (menu) {
            const QList<QAction*> actions = menu->actions();
            menu->insertAction(index < actions.size() ? actions.at(index) : nullptr, item);
        }
        ++index;
        m_expandedItems.append(item);
    }
    setData(QVariant::fromValue(detail::NSOpenWithInfo{QString(), url}));
}

void MYOpenWithMenuItem::openWith(QObject* sender)
{
    auto* item = qobject_cast<QAction*>(sender);
    if (!item || !item->data().canConvert<detail::NSOpenWithInfo>())
        return;
    const auto info = item->data().value<detail::NSOpenWithInfo>();
    if (!info.url.isValid())
        return;
    if (!info.appid.isEmpty())
        (void)ws::Workspace::shared().openUrlsWithApplication({info.url}, info.appid);
    else
        (void)ws::Workspace::shared().openUrl(info.url);
}

} // namespace stroven
