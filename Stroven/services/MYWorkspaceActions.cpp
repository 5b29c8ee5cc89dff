#include "Stroven/services/MYWorkspaceActions.h"

#include "Stroven/foundation/myfileinfo.h"
#include "platform/values/Values.h"
#include "platform/workspace/Workspace.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

namespace stroven {

namespace {

// A list stands for its first element (nil when empty); anything else for itself.
QVariant firstOf(const QVariant& object)
{
    if (object.typeId() == QMetaType::QVariantList) {
        const QVariantList list = object.toList();
        return list.isEmpty() ? QVariant() : list.constFirst();
    }
    if (object.typeId() == QMetaType::QStringList) {
        const QStringList list = object.toStringList();
        return list.isEmpty() ? QVariant() : QVariant(list.constFirst());
    }
    return object;
}

} // namespace

bool MYWorkspaceActions::openFile(const QVariant& object)
{
    const QVariant item = firstOf(object);
    QString path;
    if (platform::isUrl(item) && item.toUrl().isLocalFile())
        path = item.toUrl().toLocalFile();
    else if (item.typeId() == QMetaType::QString)
        path = item.toString();
    if (path.isEmpty())
        return false;
    return workspace()->openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool MYWorkspaceActions::openURL(const QVariant& object)
{
    const QVariant item = firstOf(object);
    if (platform::isNilOrNull(item))
        return false;
    // Unlike open_url, a text is taken as a URL only, never as a path.
    const QUrl url =
        platform::isUrl(item) ? item.toUrl() : QUrl(platform::description(item), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return false;
    return workspace()->openUrl(url);
}

bool MYWorkspaceActions::revealFile(const QVariant& object)
{
    const QVariant item = firstOf(object);
    if (platform::isNil(item))
        return false;
    reveal_url(item);
    return true;
}

bool MYWorkspaceActions::previewFile(const QVariant&)
{
    return false;
}

bool MYWorkspaceActions::copyAsText(const QVariant& object)
{
    if (platform::isNil(object))
        return false;
    QGuiApplication::clipboard()->setText(platform::description(object));
    return true;
}

platform::workspace::Workspace* MYWorkspaceActions::workspace() const
{
    return &platform::workspace::Workspace::shared();
}

} // namespace stroven
