#pragma once
// Carries distributed notifications between programs of the user's session. The real engine uses
// signals on the D-Bus session bus; the fake one loops back inside the process for tests.

#include "platform/events/Notification.h"

#include <QObject>

#include <memory>

namespace platform {

class DistributedNotificationEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The object of a distributed notification is a text (or nil); the user info must be a property
    // list. False when it cannot be sent.
    [[nodiscard]] virtual bool post(const Notification& notification) = 0;
    // Starts delivering what others post as received(); false when there is nothing to listen on.
    [[nodiscard]] virtual bool startListening() = 0;

signals:
    void received(const platform::Notification& notification);
};

// D-Bus, unless TESSIVAR_DISTRIBUTED_NOTIFICATIONS is "fake".
std::unique_ptr<DistributedNotificationEngine> createDistributedNotificationEngine();
std::unique_ptr<DistributedNotificationEngine> createDBusDistributedNotificationEngine();

// The largest user info, as an encoded property list, that is sent or accepted.
constexpr qsizetype maxDistributedUserInfoBytes = 1024 * 1024;

} // namespace platform
