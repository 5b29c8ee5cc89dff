#include "platform/scripting/ScriptProcess_p.h"

#include "platform/bundle/Bundle.h"
#include "platform/scripting/ScriptingLog_p.h"

#include <QFile>
#include <QProcess>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>

namespace platform::detail {

namespace {

// How often the helper's memory is looked at while the program waits for it.
constexpr int kWatchMs = 10;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimit = false; // the sanitizer reserves terabytes of address space
#else
constexpr bool kAddressSpaceLimit = true;
#endif
// Address space a helper needs beyond its memory limit: the libraries and the engine's reservations.
constexpr qint64 kAddressSpaceSlack = qint64(256) << 20;

} // namespace

QString scriptRunnerPath()
{
    return platform::Bundle::main().bundlePath() + QStringLiteral("/libexec/tessivar-script-runner");
}

ScriptProcess::ScriptProcess(const ScriptOptions& options) : m_options(options), m_calls(options) {}

ScriptProcess::~ScriptProcess()
{
    stop();
}

bool ScriptProcess::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

void ScriptProcess::stop()
{
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        ::kill(pid_t(m_process->processId()), SIGKILL);
        m_process->waitForFinished(5000);
    }
    m_process.reset();
    m_buffer.clear();
}

qint64 ScriptProcess::residentBytes() const
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(m_process->processId()));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * ::sysconf(_SC_PAGESIZE) : 0;
}

ScriptError ScriptProcess::load(const QString& source, const QString& fileName, const CallBudget& budget,
                                Descriptor* topLevel)
{
    stop();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(scriptRunnerPath());
    m_process->setReadChannel(QProcess::StandardOutput);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const rlim_t addressSpace = rlim_t(m_options.maxMemoryBytes + kAddressSpaceSlack);
    // After the fork: only calls that are safe there.
    m_process->setChildProcessModifier([addressSpace] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const rlimit noCore{0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (kAddressSpaceLimit) {
            const rlimit space{addressSpace, addressSpace};
            ::setrlimit(RLIMIT_AS, &space);
        }
    });
    m_process->start(QIODevice::ReadWrite);
    if (!m_process->waitForStarted(std::max(1, budget.remainingMs()))) {
        qCWarning(lcScripting) << "cannot start the script runner" << scriptRunnerPath() << m_process->errorString();
        stop();
        return {ScriptError::CannotRead, QStringLiteral("The script runner does not start.")};
    }
    ScriptError error;
    const std::optional<QVariantList> done = exchange(WireKind::Load, {source, fileName}, budget, &error);
    if (!done)
        return error;
    *topLevel = decodeDescriptor(done->value(3).toByteArray());
    return {done->value(1).toInt(), done->value(2).toString()};
}

Descriptor ScriptProcess::call(const QString& name, const Descriptor& arguments, const CallBudget& budget,
                               ScriptError* error)
{
    const std::optional<QVariantList> done =
        exchange(WireKind::Call, {name, encodeDescriptor(arguments)}, budget, error);
    if (!done)
        return {};
    *error = {done->value(1).toInt(), done->value(2).toString()};
    // A helper never waits between calls holding more than its limit (what it kept after a failed
    // allocation, say).
    if (residentBytes() > m_options.maxMemoryBytes)
        stop();
    return decodeDescriptor(done->value(3).toByteArray());
}

bool ScriptProcess::send(const QByteArray& frame, const CallBudget& budget)
{
    m_process->write(frame);
    while (m_process->bytesToWrite() > 0) {
        if (budget.expired() || !m_process->waitForBytesWritten(std::max(1, budget.remainingMs())))
            return false;
    }
    return true;
}

std::optional<QVariantList> ScriptProcess::exchange(WireKind kind, const QVariantList& items,
                                                    const CallBudget& budget, ScriptError* error)
{
    m_calls.setBudget(&budget);
    const auto fail = [&](int number, const char* message) {
        m_calls.setBudget(nullptr);
        stop();
        *error = {number, QString::fromUtf8(message)};
        return std::nullopt;
    };
    if (!isRunning())
        return fail(ScriptError::RuntimeError, "The script's process is not running.");
    if (!send(encodeFrame(kind, items), budget))
        return fail(ScriptError::TimedOut, "The script ran out of time.");
    for (;;) {
        bool bad = false;
        const std::optional<QVariantList> frame = takeFrame(m_buffer, &bad);
        if (bad)
            return fail(ScriptError::RuntimeError, "The script's process said something unreadable.");
        if (frame) {
            const auto frameKind = WireKind(frame->value(0).toInt());
            if (frameKind == WireKind::Done) {
                m_calls.setBudget(nullptr);
                return frame;
            }
            if (frameKind != WireKind::HostRequest)
                return fail(ScriptError::RuntimeError, "The script's process said something unreadable.");
            const QVariant reply = m_calls.answer(frame->value(1).toString(), frame->value(2).toList());
            if (!send(encodeFrame(WireKind::HostReply, {reply}), budget))
                return fail(ScriptError::TimedOut, "The script ran out of time.");
            continue;
        }
        if (budget.expired())
            return fail(ScriptError::TimedOut, "The script ran out of time.");
        if (residentBytes() > m_options.maxMemoryBytes)
            return fail(ScriptError::OutOfMemory, "The script used too much memory.");
        if (m_process->state() == QProcess::NotRunning)
            return fail(ScriptError::RuntimeError, "The script's process ended.");
        m_process->waitForReadyRead(std::clamp(budget.remainingMs(), 1, kWatchMs));
        m_buffer += m_process->readAllStandardOutput();
    }
}

} // namespace platform::detail
