#pragma once
// Entries of five minutes or more as calendar events (iCalendar text, CRLF lines folded at 75 octets).

#include <QByteArray>
#include <QList>

namespace platform {
class ManagedObject;
}

namespace tessivar {

class VCALExporter
{
public:
    static constexpr qint64 shortestEventMs = 300'000;

    // The UTF-8 data of the calendar text.
    QByteArray exportJournals(const QList<platform::ManagedObject*>& entries) const;
};

} // namespace tessivar
