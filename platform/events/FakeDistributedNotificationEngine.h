#pragma once
// A distributed-notification engine for tests: what is posted is kept and delivered back at once,
// and tests can inject what another program would have posted.

#include "platform/events/DistributedNotificationEngine.h"

#include <QList>

namespace platform {

class FakeDistributedNotificationEngine : public DistributedNotificationEngine
{
    Q_OBJECT
public:
    using DistributedNotificationEngine::DistributedNotificationEngine;

    bool post(const Notification& notification) override;
    bool startListening() override;

    void inject(const Notification& notification);
    QList<Notification> posted() const { return m_posted; }
    bool listening() const { return m_listening; }
    void setFailing(bool failing) { m_failing = failing; }

private:
    QList<Notification> m_posted;
    bool m_listening = false;
    bool m_failing = false;
};

} // namespace platform
