#include "platform/pasteboard/ApplicationName.h"

#include "platform/workspace/DesktopEntry.h"

namespace platform {

std::optional<QString> applicationDisplayName(const QString& applicationId)
{
    // Ids come from other programs' data: never a path, nor a hidden file name.
    if (applicationId.isEmpty() || applicationId.startsWith(QLatin1Char('.')) ||
        applicationId.contains(QLatin1Char('/')))
        return std::nullopt;
    const std::optional<workspace::DesktopEntry> entry = workspace::DesktopEntry::find(applicationId);
    if (!entry || entry->name.isEmpty())
        return std::nullopt;
    return entry->name;
}

} // namespace platform
