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

// The text with every character XML 1.0 cannot hold (controls but tab, LF and CR, U+FFFE, U+FFFF, lone
// surrogates) as U+FFFD. Written files stay readable, and read text can be stored: SQLite joins a lone
// surrogate with the character after it.
inline QString xmlCharacters(const QString& value)
{
    const auto allowed = [](char16_t c) {
        return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD);
    };
    QString clean;
    clean.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate()) {
            clean += c;
            clean += value.at(++i);
        } else {
            clean += allowed(c.unicode()) ? c : QChar(0xFFFD);
        }
    }
    return clean;
}

inline QString text(const platform::ManagedObject* object, const QString& key)
{
    const QVariant value = object->valueForKey(key);
    return value.isValid() && !value.isNull() ? value.toString() : QString();
}

} // namespace tessivar::detail
