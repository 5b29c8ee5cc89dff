#pragma once
// A script plug-in (".js"): the script is read and compiled once, when the plug-in is made, and each
// call runs one of its handlers, found without regard to letter case, with the argument.

#include "Stroven/services/MYPlugin.h"

#include "platform/scripting/Script.h"

#include <memory>

namespace stroven {

class MYAppleScriptPlugin : public MYPlugin
{
public:
    // Never fails: a script that cannot be read or does not compile makes a plug-in that answers nil
    // to every call. Nothing is shown or logged. ownProcess: the script runs in a helper process,
    // killed when a call overruns its time or memory (see platform::Script).
    explicit MYAppleScriptPlugin(const QString& path, bool ownProcess = false);
    ~MYAppleScriptPlugin() override;

    // Nil when the script is not valid, the handler is missing, fails, runs out of time or answers
    // nothing.
    QVariant executeSubroutineWithArgs(const QString& name, const QVariant& argument) override;

    // The script; nullptr when the file could not be read.
    platform::Script* asCode() const { return m_asCode.get(); }
    bool isValid() const { return m_isValid; }

private:
    std::unique_ptr<platform::Script> m_asCode;
    bool m_isValid = false;
};

} // namespace stroven
