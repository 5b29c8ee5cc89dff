#pragma once
// A script run in a helper process of its own, for scripts the program cannot trust to end or to
// keep their memory small: the helper is killed when a run's budget ends or its memory passes the
// limit, which takes all it allocated with it. Its `host` requests come back here and are answered
// as they would be in process. After a kill the next call starts a new helper, which runs the top
// level again, within that call's budget.

#include "platform/scripting/CallBudget_p.h"
#include "platform/scripting/Descriptor.h"
#include "platform/scripting/Script.h"
#include "platform/scripting/ScriptHost_p.h"
#include "platform/scripting/ScriptWire_p.h"

#include <QByteArray>
#include <QVariantList>

#include <memory>
#include <optional>

class QProcess;

namespace platform::detail {

// The helper program, beside the program's own executables.
QString scriptRunnerPath();

class ScriptProcess
{
public:
    explicit ScriptProcess(const ScriptOptions& options);
    ~ScriptProcess();
    ScriptProcess(const ScriptProcess&) = delete;
    ScriptProcess& operator=(const ScriptProcess&) = delete;

    bool isRunning() const;
    // Starts a helper (a running one is stopped first) and runs the top level in it.
    ScriptError load(const QString& source, const QString& fileName, const CallBudget& budget,
                     Descriptor* topLevel);
    // Calls a handler in the running helper.
    Descriptor call(const QString& name, const Descriptor& arguments, const CallBudget& budget, ScriptError* error);

private:
    // Sends the message and answers host requests until the helper is done; the Done frame's items.
    std::optional<QVariantList> exchange(WireKind kind, const QVariantList& items, const CallBudget& budget,
                                         ScriptError* error);
    bool send(const QByteArray& frame, const CallBudget& budget);
    void stop();
    qint64 residentBytes() const;

    const ScriptOptions& m_options;
    HostCalls m_calls;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_buffer;
};

} // namespace platform::detail
