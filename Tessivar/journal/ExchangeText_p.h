#pragma once
// What the exchange formats share: their fixed date forms (en_US_POSIX, GMT) and the text of an entry's
// value.

#include "Stroven/foundation/mymacros.h"
#include "platform/store/ManagedObject.h"

#include <QDateTime>
#include <QString>

namespace tessivar::detail {

inline const QString xmlDateForm = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss");
inline const QString csvDateForm = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");
inline const QString textDateForm = QStringLiteral("yy/MM/dd, HH:mm");

inline QString dateText(const platform::ManagedObject* object, const QString& key, const QString& form)
{
    return stroven::format_date_gmt(object->valueForKey(key).toDateTime(), form);
}

inline QString text(const platform::ManagedObject* object, const QString& key)
{
    const QVariant value = object->valueForKey(key);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace tessivar::detail
