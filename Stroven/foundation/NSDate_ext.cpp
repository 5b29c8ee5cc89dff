#include "Stroven/foundation/NSDate_ext.h"

#include <cmath>

namespace stroven::NSDate_ext {

QDateTime dateWithTimeIntervalAgo(double seconds)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    return QDateTime::fromMSecsSinceEpoch(now - qint64(std::llround(seconds * 1000.0)), Qt::UTC);
}

bool isAfter(const QDateTime& self, const QDateTime& other)
{
    return self.isValid() && other.isValid() && self > other;
}

bool isBefore(const QDateTime& self, const QDateTime& other)
{
    return self.isValid() && other.isValid() && self < other;
}

} // namespace stroven::NSDate_ext
