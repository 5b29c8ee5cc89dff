#include "Tessivar/journal/DurationFormatter.h"

#include "platform/values/Values.h"

namespace tessivar {

QString durationFormat(qint64 ms)
{
    if (ms < 1000)
        return {};
    struct Unit
    {
        qint64 upTo;
        qint64 size;
        const char* suffix;
    };
    static constexpr Unit units[] = {
        {59'999, 1000, "s"},
        {3'599'999, 60'000, "m "},
        {86'399'999, 3'600'000, "h "},
        {604'799'999, 86'400'000, "d "},
        {2'419'199'999, 604'800'000, "w "},
        {29'030'399'999, 2'419'200'000, "M "},
    };
    for (const Unit& unit : units)
        if (ms <= unit.upTo)
            return QString::number(ms / unit.size) + QLatin1String(unit.suffix) +
                   durationFormat(ms % unit.size);
    return QString::number(ms);
}

QString DurationFormatter::stringForObjectValue(const QVariant& value) const
{
    const qint64 ms = platform::integerValue(value);
    return ms > 29'999 ? durationFormat(ms) : QStringLiteral("-");
}

} // namespace tessivar
