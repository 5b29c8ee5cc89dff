#pragma once
// The display name of an application id: the Name of the launchable .desktop file of that id, looked
// for in $XDG_DATA_HOME/applications and then in each $XDG_DATA_DIRS/applications.

#include <QString>

#include <optional>

namespace platform {

// Nothing for an id that no .desktop file carries, or that could not name a file ("", "/" or a
// leading "."): ids come from other programs' data.
std::optional<QString> applicationDisplayName(const QString& applicationId);

} // namespace platform
