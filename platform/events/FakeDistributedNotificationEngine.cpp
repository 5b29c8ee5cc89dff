#include "platform/events/FakeDistributedNotificationEngine.h"

namespace platform {

bool FakeDistributedNotificationEngine::post(const Notification& notification)
{
    if (m_failing)
        return false;
    m_posted.append(notification);
    inject(notification);
    return true;
}

bool FakeDistributedNotificationEngine::startListening()
{
    m_listening = !m_failing;
    return m_listening;
}

void FakeDistributedNotificationEngine::inject(const Notification& notification)
{
    if (m_listening)
        emit received(notification);
}

} // namespace platform
