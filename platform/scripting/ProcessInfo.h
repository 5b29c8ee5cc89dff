#pragma once
// What the system tells of a running process by its id.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

struct ProcessInfo {
    qint64 pid = 0;
    QString executable;       // empty when the system does not tell (another user's process)
    QStringList commandLine;  // the argument vector, program first
    QString workingFolder;    // empty when the system does not tell
    QList<qint64> children;   // direct child processes, ascending
};

// Nothing when no process has that id.
std::optional<ProcessInfo> readProcessInfo(qint64 pid);
// The direct children of a process, ascending; empty when it has none or does not exist.
QList<qint64> childProcesses(qint64 pid);

} // namespace platform
