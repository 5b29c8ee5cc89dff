#pragma once
// Running scripts and calling their handlers with our values. The script object is platform::Script
// (JavaScript run in process; see platform/scripting/Script.h for what a script can reach).

#include "platform/scripting/Script.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

namespace stroven::NSAppleScript_ext {

// Compiles and runs the text; its value converted, nil when it does not compile, fails or gives none.
// Errors are not passed on.
QVariant executeScript(const QString& source);

// The script in the file (compiled on first use); nothing when the file cannot be read.
std::unique_ptr<platform::Script> initWithContentsOfFileError(const QString& path, platform::ScriptError* error);
std::unique_ptr<platform::Script> initWithContentsOfFileError(const QString& path, platform::ScriptError* error,
                                                              const platform::ScriptOptions& options);

// Calls the handler named (in any letter case) with the arguments up to the first nil, each converted
// by Object2AppleEvent (values without a descriptor are left out). The handler's result converted by
// AppleEvent2Object; nil on any error, on no result, and when the call runs out of time.
QVariant executeSubroutineWithArgs(platform::Script& script, const QString& name, const QVariantList& args);
// The same, leaving the error in *error (cleared on success).
QVariant executeSubroutineErrorWithArgs(platform::Script& script, const QString& name, platform::ScriptError* error,
                                        const QVariantList& args);

} // namespace stroven::NSAppleScript_ext
