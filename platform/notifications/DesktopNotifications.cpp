#include "platform/notifications/DesktopNotifications.h"

#include "platform/events/MainThread_p.h"
#include "platform/notifications/FakeDesktopNotificationEngine.h"

#include <QPointer>

namespace platform {

DesktopNotifications& DesktopNotifications::instance()
{
    static DesktopNotifications* notifications =
        detail::onMainThread(new DesktopNotifications(createDesktopNotificationEngine()));
    return *notifications;
}

DesktopNotifications::DesktopNotifications(std::unique_ptr<DesktopNotificationEngine> engine, QObject* parent)
    : QObject(parent), m_engine(std::move(engine))
{
    connect(m_engine.get(), &DesktopNotificationEngine::clicked, this,
            [this](const QString& kind, const QString& context) {
                if (m_handler)
                    m_handler(kind, context);
            });
}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::post(const DesktopNotification& notification)
{
    QPointer<DesktopNotificationEngine> engine = m_engine.get();
    QMetaObject::invokeMethod(
        this,
        [engine, notification] {
            if (engine)
                engine->show(notification);
        },
        Qt::QueuedConnection);
}

std::unique_ptr<DesktopNotificationEngine> createDesktopNotificationEngine()
{
    if (qEnvironmentVariable("TESSIVAR_NOTIFICATIONS") == QStringLiteral("fake"))
        return std::make_unique<FakeDesktopNotificationEngine>();
    return createDBusDesktopNotificationEngine();
}

} // namespace platform
