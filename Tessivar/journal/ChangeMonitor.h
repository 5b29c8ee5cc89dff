#pragma once
// Collects the files one running process changes, as the bundle's FSEventHelper tool reports them: one
// UTF-8 path per line, each path kept once, in the order first reported.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;

namespace tessivar {

class ChangeMonitor : public QObject
{
    Q_OBJECT
public:
    explicit ChangeMonitor(QObject* parent = nullptr);
    // Ends the tool.
    ~ChangeMonitor() override;

    // Starts (or restarts) monitoring; false when the tool cannot be started (logged).
    bool startMonitoringPIDWithName(qint64 pid, const QString& name);

    QStringList changedFiles() const { return m_changedFiles; }
    QString appName() const { return m_appName; }
    bool isMonitoring() const { return m_monitorTask != nullptr; }

    // Consumes the tool's output; a line is complete at its line feed.
    void handleNewData(const QByteArray& bytes);

    // Longer lines are dropped up to their line feed.
    static constexpr qsizetype maxLineBytes = 4096;

signals:
    void changedFilesUpdated();

private:
    void stopTool();

    QString m_appName;
    qint64 m_pid = 0;
    QProcess* m_monitorTask = nullptr;
    QByteArray m_data;
    bool m_dropping = false;
    QStringList m_changedFiles;
};

} // namespace tessivar
