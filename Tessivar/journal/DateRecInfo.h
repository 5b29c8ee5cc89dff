#pragma once
// One busy period of a journal: entries whose start lies within 60 hours of the period's first start.

#include <QDateTime>
#include <QVariantMap>

namespace tessivar {

struct DateRecInfo
{
    QDateTime start_date;
    QDateTime end_date;
    qint64 stare_count = 0;

    // The three keys by name, for pages and key paths.
    QVariantMap dictionaryRepresentation() const;
    bool operator==(const DateRecInfo& o) const = default;
};

} // namespace tessivar
