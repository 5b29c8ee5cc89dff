#include "support/LogCapture.h"

#include <QMutex>
#include <QtGlobal>

namespace tessivar::test {

namespace {
QMutex g_mutex;
QStringList g_messages;
int g_active = 0;
QtMessageHandler g_previous = nullptr;

void handler(QtMsgType type, const QMessageLogContext& ctx, const QString& msg)
{
    {
        QMutexLocker lock(&g_mutex);
        if (g_active > 0)
            g_messages.append(msg);
    }
    if (g_previous)
        g_previous(type, ctx, msg);
}
} // namespace

void LogCapture::install()
{
    g_previous = qInstallMessageHandler(handler);
}

LogCapture::LogCapture()
{
    QMutexLocker lock(&g_mutex);
    ++g_active;
    g_messages.clear();
}

LogCapture::~LogCapture()
{
    QMutexLocker lock(&g_mutex);
    --g_active;
}

QStringList LogCapture::messages() const
{
    QMutexLocker lock(&g_mutex);
    return g_messages;
}

bool LogCapture::contains(const QString& text) const
{
    QMutexLocker lock(&g_mutex);
    for (const QString& m : g_messages)
        if (m.contains(text))
            return true;
    return false;
}

void LogCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_messages.clear();
}

} // namespace tessivar::test
