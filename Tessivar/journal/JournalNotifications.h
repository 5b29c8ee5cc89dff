#pragma once
// The journal core's two desktop notifications. Both return at once; the notification is shown
// from the event loop, without icon, at normal urgency and with the service's default expiry.

#include <QString>

#include <functional>

namespace tessivar {

inline const QString kRecordAddedNotification = QStringLiteral("RecordAdded");
inline const QString kVovuzOradCopiedNotification = QStringLiteral("VovuzOradCopied");

// An entry was recorded while automatic recording is off; a click hands the context (the entry's
// recid) to the handler set below.
void notify_added(const QString& title, const QString& description, const QString& clickContext);
// A link was put on the clipboard; a click does nothing.
void notify_copied(const QString& title, const QString& description);

// Receives the click context of every clicked "RecordAdded" notification; an empty handler ignores
// clicks. Replaces the one set before.
void setRecordAddedClickHandler(std::function<void(const QString& clickContext)> handler);

} // namespace tessivar
