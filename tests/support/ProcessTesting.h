#pragma once
// Child processes in tests. Just after its exec a process can show an empty command line for a moment
// (QProcess::waitForStarted returns while the kernel is still setting it up).

#include <QFile>
#include <QProcess>
#include <QThread>

namespace tessivar::test {

// Waits until the started process shows its command line, five seconds at most.
inline void waitForCommandLine(const QProcess& process)
{
    for (int i = 0; i < 250; ++i) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(process.processId()));
        if (cmdline.open(QIODevice::ReadOnly) && !cmdline.readAll().isEmpty())
            return;
        QThread::msleep(20);
    }
}

} // namespace tessivar::test
