#include "platform/scripting/ProcessInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace platform {

namespace {

QString procPath(qint64 pid, const char* entry)
{
    return QString(QStringLiteral("/proc/") + QString::number(pid) + u'/' + QString::fromLatin1(entry));
}

QByteArray readProcFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

QList<qint64> childrenFromParentLinks(qint64 pid)
{
    QList<qint64> out;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool ok = false;
        const qint64 candidate = entry.toLongLong(&ok);
        if (!ok)
            continue;
        const QByteArray stat = readProcFile(procPath(candidate, "stat"));
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const qsizetype close = stat.lastIndexOf(')');
        if (close < 0)
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            out.append(candidate);
    }
    return out;
}

} // namespace

QList<qint64> childProcesses(qint64 pid)
{
    if (pid <= 0)
        return {};
    QList<qint64> out;
    const QString tasks = procPath(pid, "task");
    const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool sawChildrenFile = false;
    for (const QString& tid : threads) {
        QFile f(QString(tasks + u'/' + tid + QStringLiteral("/children")));
        if (!f.open(QIODevice::ReadOnly))
            continue;
        sawChildrenFile = true;
        const QList<QByteArray> ids = f.readAll().simplified().split(' ');
        for (const QByteArray& id : ids) {
            bool ok = false;
            const qint64 child = id.toLongLong(&ok);
            if (ok)
                out.append(child);
        }
    }
    // Kernels built without the children files: fall back to every process's parent link.
    if (!sawChildrenFile && !threads.isEmpty())
        out = childrenFromParentLinks(pid);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::optional<ProcessInfo> readProcessInfo(qint64 pid)
{
    if (pid <= 0 || !QFileInfo(procPath(pid, "")).isDir())
        return std::nullopt;
    ProcessInfo info;
    info.pid = pid;
    info.executable = QFileInfo(procPath(pid, "exe")).symLinkTarget();
    info.workingFolder = QFileInfo(procPath(pid, "cwd")).symLinkTarget();
    QByteArray cmdline = readProcFile(procPath(pid, "cmdline"));
    if (cmdline.endsWith('\0'))
        cmdline.chop(1);
    if (!cmdline.isEmpty()) {
        const QList<QByteArray> args = cmdline.split('\0');
        for (const QByteArray& arg : args)
            info.commandLine.append(QFile::decodeName(arg));
    }
    info.children = childProcesses(pid);
    return info;
}

} // namespace platform
