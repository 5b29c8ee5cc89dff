#include "Tessivar/journal/JournalNotifications.h"

#include "platform/notifications/DesktopNotifications.h"

namespace tessivar {

void notify_added(const QString& title, const QString& description, const QString& clickContext)
{
    // A click without a context would reach nobody: such a notification offers no action.
    std::optional<QString> context;
    if (!clickContext.isEmpty())
        context = clickContext;
    platform::DesktopNotifications::instance().post({kRecordAddedNotification, title, description, context});
}

void notify_copied(const QString& title, const QString& description)
{
    platform::DesktopNotifications::instance().post(
        {kVovuzOradCopiedNotification, title, description, std::nullopt});
}

void setRecordAddedClickHandler(std::function<void(const QString& clickContext)> handler)
{
    if (!handler) {
        platform::DesktopNotifications::instance().setClickHandler({});
        return;
    }
    platform::DesktopNotifications::instance().setClickHandler(
        [handler = std::move(handler)](const QString& kind, const QString& context) {
            if (kind == kRecordAddedNotification)
                handler(context);
        });
}

} // namespace tessivar
