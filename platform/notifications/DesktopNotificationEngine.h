#pragma once
// Shows desktop notifications. The real engine talks to org.freedesktop.Notifications on the session
// bus; the fake one keeps what it was asked to show and clicks on request, for tests.

#include "platform/notifications/DesktopNotification.h"

#include <QObject>

#include <memory>

namespace platform {

class DesktopNotificationEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Returns at once; a missing or failing notification service is logged, never reported.
    virtual void show(const DesktopNotification& notification) = 0;

signals:
    // The user chose the default action of a notification that has a click context.
    void clicked(const QString& kind, const QString& context);
};

// D-Bus, unless TESSIVAR_NOTIFICATIONS is "fake".
std::unique_ptr<DesktopNotificationEngine> createDesktopNotificationEngine();
// On the session bus, or on the bus at the given D-Bus address.
std::unique_ptr<DesktopNotificationEngine>
createDBusDesktopNotificationEngine(const QString& busAddress = QString());

} // namespace platform
