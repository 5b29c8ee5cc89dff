#include "Stroven/services/MYAppleScriptPlugin.h"

#include "Stroven/foundation/NSAppleScript_ext.h"

namespace stroven {

MYAppleScriptPlugin::MYAppleScriptPlugin(const QString& path, bool ownProcess) : MYPlugin(path)
{
    platform::ScriptError error;
    platform::ScriptOptions options = platform::defaultScriptOptions();
    options.ownProcess = ownProcess;
    m_asCode = NSAppleScript_ext::initWithContentsOfFileError(path, &error, options);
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
