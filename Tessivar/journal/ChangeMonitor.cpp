#include "Tessivar/journal/ChangeMonitor.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSData_ext.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>

namespace {
Q_LOGGING_CATEGORY(lcChangeMonitor, "tessivar.changemonitor", QtInfoMsg)
}

namespace tessivar {

ChangeMonitor::ChangeMonitor(QObject* parent) : QObject(parent) {}

ChangeMonitor::~ChangeMonitor()
{
    stopTool();
}

bool ChangeMonitor::startMonitoringPIDWithName(qint64 pid, const QString& name)
{
    m_appName = name;
    m_pid = pid;
    stopTool();
    m_data.clear();
    m_dropping = false;
    m_changedFiles.clear();

    const QString tool = stroven::f(QStringLiteral("${APP_CONTENTS}/MacOS/FSEventHelper"));
    if (!QFileInfo(tool).isExecutable()) {
        qCWarning(lcChangeMonitor).noquote() << "monitoring tool missing:" << tool;
        return false;
    }
    auto* task = new QProcess(this);
    task->setProgram(tool);
    task->setArguments({QString::number(pid)});
    // What the tool says of itself goes to our standard error, so no unread pipe can stall it.
    task->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(task, &QProcess::readyReadStandardOutput, this, [this, task] {
        if (task == m_monitorTask)
            handleNewData(task->readAllStandardOutput());
    });
    connect(task, &QProcess::finished, this, [this, task] {
        if (task != m_monitorTask)
            return;
        handleNewData(task->readAllStandardOutput());
        qCDebug(lcChangeMonitor) << "monitoring tool ended for" << m_pid;
        m_monitorTask = nullptr;
        task->deleteLater();
    });
    task->start(QIODevice::ReadOnly);
    if (!task->waitForStarted(5000)) {
        qCWarning(lcChangeMonitor).noquote() << "monitoring tool did not start:" << task->errorString();
        delete task;
        return false;
    }
    m_monitorTask = task;
    return true;
}

void ChangeMonitor::handleNewData(const QByteArray& bytes)
{
    bool added = false;
    for (const char c : bytes) {
        if (c != '\n') {
            if (m_dropping)
                continue;
            if (m_data.size() >= maxLineBytes) {
                qCWarning(lcChangeMonitor) << "dropped a line over" << maxLineBytes << "bytes";
                m_data.clear();
                m_dropping = true;
                continue;
            }
            m_data.append(c);
            continue;
        }
        const bool wasDropping = m_dropping;
        m_dropping = false;
        const QByteArray line = std::exchange(m_data, QByteArray());
        if (wasDropping || line.isEmpty())
            continue;
        const auto path = stroven::NSData_ext::UTF8String(line);
        if (path && !m_changedFiles.contains(*path)) {
            m_changedFiles.append(*path);
            added = true;
        }
    }
    if (added)
        emit changedFilesUpdated();
}

void ChangeMonitor::stopTool()
{
    QProcess* task = std::exchange(m_monitorTask, nullptr);
    if (!task)
        return;
    task->disconnect(this);
    task->kill();
    task->waitForFinished(2000);
    delete task;
}

} // namespace tessivar
