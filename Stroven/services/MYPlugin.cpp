#include "Stroven/services/MYPlugin.h"

#include "Stroven/foundation/myfiles.h"

namespace stroven {

MYPlugin::MYPlugin(const QString& path) : m_path(path), m_desc(path_basename_noext(path)) {}

MYPlugin::~MYPlugin() = default;

QVariant MYPlugin::executeSubroutineWithArgs(const QString& name, const QVariant& argument)
{
    Q_UNUSED(name);
    Q_UNUSED(argument);
    return {};
}

} // namespace stroven
