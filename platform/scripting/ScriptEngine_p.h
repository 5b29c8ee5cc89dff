#pragma once
// One script's JavaScript engine: runs the top level, then calls handlers by name with descriptors in
// and out. Time is the caller's business (an interrupt in process, a kill in a helper process).

#include "platform/scripting/Descriptor.h"
#include "platform/scripting/Script.h"

#include <QHash>
#include <QJSValue>

#include <functional>
#include <memory>

class QJSEngine;

namespace platform::detail {

class ScriptHostObject;

class ScriptEngine
{
public:
    // makeHost makes the object behind `host`; the engine owns it.
    explicit ScriptEngine(const std::function<ScriptHostObject*(QJSEngine&)>& makeHost);
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    QJSEngine& engine() { return *m_engine; }
    ScriptHostObject* host() const { return m_host; }

    // Runs the top level; the error says why it did not load (SyntaxError, RuntimeError).
    ScriptError evaluate(const QString& source, const QString& fileName, Descriptor* topLevel);
    // Calls the handler named (letter case aside) with the items of the argument list.
    Descriptor call(const QString& name, const Descriptor& arguments, ScriptError* error);

private:
    QJSValue findHandler(const QString& name) const;

    // The engine outlives the values below, which point into it.
    std::unique_ptr<QJSEngine> m_engine;
    ScriptHostObject* m_host = nullptr;
    QJSValue m_invoke;
    QHash<QString, QJSValue> m_builtins;
};

} // namespace platform::detail
