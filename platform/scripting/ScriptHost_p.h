#pragma once
// The object behind a script's `host`: read-only views of the desktop, and programs and D-Bus calls
// bounded by the run's budget. Scripts reach it only through a frozen wrapper, never the object itself.
//
// The requests are answered by HostCalls with plain values, so a script running in a helper process
// can hand them to the program and get the same answers as one running in process.

#include "platform/scripting/CallBudget_p.h"
#include "platform/scripting/Script.h"

#include <QJSValue>
#include <QObject>
#include <QVariant>

class QJSEngine;

namespace platform::detail {

// A script value as a request argument: null, bool, double, text, list or text-keyed map.
QVariant argumentValue(const QJSValue& v);
// A request's answer as a script value.
QJSValue scriptValue(QJSEngine& engine, const QVariant& v);

class HostCalls
{
public:
    explicit HostCalls(const ScriptOptions& options) : m_options(options) {}

    // The run in progress; nullptr between runs, when every request answers null.
    void setBudget(const CallBudget* budget) { m_budget = budget; }
    // The answer to the request named as the script names it ("frontWindow", "stat", ...); a null
    // variant when it cannot answer or the name is unknown.
    QVariant answer(const QString& method, const QVariantList& args) const;

private:
    bool inRun() const { return m_budget && !m_budget->expired(); }
    QVariant frontWindow() const;
    QVariant windows() const;
    QVariant activateWindow(const QVariant& windowId) const;
    QVariant process(const QVariant& pid) const;
    QVariant children(const QVariant& pid) const;
    QVariant readFile(const QVariant& path) const;
    QVariant listFolder(const QVariant& path) const;
    QVariant stat(const QVariant& path) const;
    QVariant run(const QVariant& program, const QVariant& arguments) const;
    QVariant dbus(const QVariantList& args) const;
    QVariant queryDatabaseCopy(const QVariant& path, const QVariant& sql, const QVariant& parameters) const;

    const ScriptOptions& m_options;
    const CallBudget* m_budget = nullptr;
};

// The script-facing object; subclasses say where requests are answered.
class ScriptHostObject : public QObject
{
    Q_OBJECT
public:
    explicit ScriptHostObject(QJSEngine& engine) : m_engine(engine) {}

    // Installs the global `host` in the engine.
    void install();

    Q_INVOKABLE QString home() const;
    Q_INVOKABLE QString configHome() const;
    Q_INVOKABLE QJSValue request(const QString& method, const QJSValue& arguments);

protected:
    virtual QVariant answer(const QString& method, const QVariantList& args) = 0;

private:
    QJSEngine& m_engine;
};

// Answers in process.
class ScriptHost : public ScriptHostObject
{
    Q_OBJECT
public:
    ScriptHost(const ScriptOptions& options, QJSEngine& engine) : ScriptHostObject(engine), m_calls(options) {}
    void setBudget(const CallBudget* budget) { m_calls.setBudget(budget); }

protected:
    QVariant answer(const QString& method, const QVariantList& args) override { return m_calls.answer(method, args); }

private:
    HostCalls m_calls;
};

} // namespace platform::detail
