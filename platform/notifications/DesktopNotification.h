#pragma once
// One desktop notification as the program asks for it.

#include <QString>

#include <optional>

namespace platform {

struct DesktopNotification
{
    // Lets the notification service tell the program's notifications apart ("RecordAdded").
    QString kind;
    QString title;
    QString body;
    // When set, the notification offers its default action; a click on it hands this text back.
    std::optional<QString> clickContext;
};

} // namespace platform
