#include "Stroven/services/MYAutomatorPlugin.h"

#include "platform/scripting/Workflow.h"

namespace stroven {

MYAutomatorPlugin::MYAutomatorPlugin(const QString& path) : MYPlugin(path) {}

QVariant MYAutomatorPlugin::executeSubroutineWithArgs(const QString& name, const QVariant& argument)
{
    Q_UNUSED(name);
    return platform::Workflow(path()).run(argument);
}

} // namespace stroven
