#include "Stroven/services/MYAppleScriptPlugin.h"

#include "Stroven/foundation/NSAppleScript_ext.h"

namespace stroven {

MYAppleScriptPlugin::MYAppleScriptPlugin(const QString& path) : MYPlugin(path)
{
    platform::ScriptError error;
    m_asCode = NSAppleScript_ext::initWithContentsOfFileError(path, &error);
    m_isValid = m_asCode && m_asCode->compile();
}

MYAppleScriptPlugin::~MYAppleScriptPlugin() = default;

QVariant MYAppleScriptPlugin::executeSubroutineWithArgs(const QString& name, const QVariant& argument)
{
    if (!m_isValid)
        return {};
    return NSAppleScript_ext::executeSubroutineWithArgs(*m_asCode, name, {argument});
}

} // namespace stroven
