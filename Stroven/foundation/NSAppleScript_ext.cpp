#include "Stroven/foundation/NSAppleScript_ext.h"

#include "Stroven/foundation/NSAppleEventDescriptor_ext.h"

#include "platform/values/Values.h"

namespace stroven::NSAppleScript_ext {

QVariant executeScript(const QString& source)
{
    platform::Script script(source);
    return AppleEvent2Object(script.execute());
}

std::unique_ptr<platform::Script> initWithContentsOfFileError(const QString& path, platform::ScriptError* error)
{
    return platform::Script::fromFile(path, error);
}

std::unique_ptr<platform::Script> initWithContentsOfFileError(const QString& path, platform::ScriptError* error,
                                                              const platform::ScriptOptions& options)
{
    return platform::Script::fromFile(path, error, options);
}

QVariant executeSubroutineErrorWithArgs(platform::Script& script, const QString& name, platform::ScriptError* error,
                                        const QVariantList& args)
{
    platform::Descriptor list = platform::Descriptor::list();
    for (const QVariant& arg : args) {
        if (platform::isNil(arg))
            break;
        list.insertDescriptorAtIndex(Object2AppleEvent(arg), 0);
    }
    return AppleEvent2Object(script.executeAppleEvent(platform::subroutineEvent(name, list), error));
}

QVariant executeSubroutineWithArgs(platform::Script& script, const QString& name, const QVariantList& args)
{
    return executeSubroutineErrorWithArgs(script, name, nullptr, args);
}

} // namespace stroven::NSAppleScript_ext
