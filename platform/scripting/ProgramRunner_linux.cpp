#include "platform/scripting/ProgramRunner_p.h"

#include <QProcess>

#include <signal.h>
#include <unistd.h>

namespace platform::detail {

ProgramResult runProgram(const QString& program, const QStringList& arguments, const CallBudget& budget,
                         qint64 maxOutputBytes, const QString& workingFolder)
{
    ProgramResult result;
    if (program.isEmpty() || budget.expired())
        return result;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    // Its own group, so a shell script's children die with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(std::max(1, budget.remainingMs())))
        return result;
    result.started = true;
    const pid_t group = pid_t(process.processId());

    auto drain = [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        const qint64 room = maxOutputBytes - result.output.size();
        if (room > 0)
            result.output.append(chunk.left(room));
    };
    while (process.state() != QProcess::NotRunning) {
        const int left = budget.remainingMs();
        if (left <= 0) {
            ::kill(-group, SIGKILL);
            process.waitForFinished(1000);
            result.timedOut = true;
            break;
        }
        // Output closed while the program still runs: wait for its end instead.
        if (!process.waitForReadyRead(left) && process.state() != QProcess::NotRunning)
            process.waitForFinished(budget.remainingMs());
        drain();
    }
    drain();
    result.exited = !result.timedOut && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    return result;
}

} // namespace platform::detail
