#pragma once
// Backends the factory can make; not for other components.

#include "platform/workspace/Workspace.h"

#include <memory>

namespace platform::workspace::detail {

std::unique_ptr<Workspace> makeXdgWorkspace();

} // namespace platform::workspace::detail
