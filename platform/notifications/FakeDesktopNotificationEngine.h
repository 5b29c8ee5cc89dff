#pragma once
// A notification engine for tests: keeps what it shows, and clicks a shown notification on request.

#include "platform/notifications/DesktopNotificationEngine.h"

#include <QList>

namespace platform {

class FakeDesktopNotificationEngine : public DesktopNotificationEngine
{
    Q_OBJECT
public:
    using DesktopNotificationEngine::DesktopNotificationEngine;

    void show(const DesktopNotification& notification) override { m_shown.append(notification); }

    QList<DesktopNotification> shown() const { return m_shown; }
    // As the user would: only a notification with a click context answers.
    void click(qsizetype index)
    {
        if (index >= 0 && index < m_shown.size() && m_shown.at(index).clickContext)
            emit clicked(m_shown.at(index).kind, *m_shown.at(index).clickContext);
    }

private:
    QList<DesktopNotification> m_shown;
};

} // namespace platform
