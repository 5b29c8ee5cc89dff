#pragma once
// The object behind a script's `host`: read-only views of the desktop, and programs and D-Bus calls
// bounded by the run's budget. Scripts reach it only through a frozen wrapper, never the object itself.

#include "platform/scripting/CallBudget_p.h"
#include "platform/scripting/Script.h"

#include <QJSValue>
#include <QObject>

class QJSEngine;

namespace platform::detail {

class ScriptHost : public QObject
{
    Q_OBJECT
public:
    ScriptHost(const ScriptOptions& options, QJSEngine& engine);

    // Installs the global `host` in the engine.
    void install();
    // The run in progress; nullptr between runs, when every request answers null.
    void setBudget(const CallBudget* budget) { m_budget = budget; }

    Q_INVOKABLE QString home() const;
    Q_INVOKABLE QJSValue frontWindow() const;
    Q_INVOKABLE QJSValue windows() const;
    Q_INVOKABLE bool activateWindow(const QJSValue& windowId) const;
    Q_INVOKABLE QJSValue process(const QJSValue& pid) const;
    Q_INVOKABLE QJSValue children(const QJSValue& pid) const;
    Q_INVOKABLE QJSValue readFile(const QJSValue& path) const;
    Q_INVOKABLE QJSValue listFolder(const QJSValue& path) const;
    Q_INVOKABLE QJSValue stat(const QJSValue& path) const;
    Q_INVOKABLE QJSValue run(const QJSValue& program, const QJSValue& arguments) const;
    Q_INVOKABLE QJSValue dbus(const QJSValue& service, const QJSValue& path, const QJSValue& iface,
                              const QJSValue& method, const QJSValue& arguments) const;

private:
    bool inRun() const { return m_budget && !m_budget->expired(); }

    const ScriptOptions& m_options;
    QJSEngine& m_engine;
    const CallBudget* m_budget = nullptr;
};

} // namespace platform::detail
