#pragma once
// The program's desktop notifications: posts are queued and shown from the event loop, so a caller
// never waits for the notification service; clicks reach one handler.

#include "platform/notifications/DesktopNotificationEngine.h"

#include <QObject>

#include <functional>
#include <memory>

namespace platform {

class DesktopNotifications : public QObject
{
    Q_OBJECT
public:
    // Made on first use with createDesktopNotificationEngine(); main thread.
    static DesktopNotifications& instance();

    explicit DesktopNotifications(std::unique_ptr<DesktopNotificationEngine> engine,
                                  QObject* parent = nullptr);
    ~DesktopNotifications() override;

    DesktopNotificationEngine* engine() const { return m_engine.get(); }

    void post(const DesktopNotification& notification);

    using ClickHandler = std::function<void(const QString& kind, const QString& context)>;
    // Replaces the handler; an empty one ignores clicks.
    void setClickHandler(ClickHandler handler) { m_handler = std::move(handler); }

private:
    std::unique_ptr<DesktopNotificationEngine> m_engine;
    ClickHandler m_handler;
};

} // namespace platform
