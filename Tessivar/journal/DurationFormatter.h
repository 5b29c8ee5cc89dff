#pragma once
// Durations in milliseconds as the entry lists show them ("1h 1m 1s"); display only.

#include "platform/controllers/Formatter.h"

#include <QString>

namespace tessivar {

// Below 1000 ms the empty text; up to 29 030 399 999 ms units from seconds to months of 28 days, each
// followed by the rest; above that the plain number of milliseconds.
QString durationFormat(qint64 milliseconds);

class DurationFormatter : public platform::Formatter
{
public:
    // "-" up to 29 999 ms.
    QString stringForObjectValue(const QVariant& value) const override;
};

} // namespace tessivar
