#include "Tessivar/journal/JournalStatistics.h"

#include <algorithm>

namespace tessivar {

QVariantMap DateRecInfo::dictionaryRepresentation() const
{
    QVariantMap m;
    if (start_date.isValid())
        m.insert(QStringLiteral("start_date"), start_date);
    if (end_date.isValid())
        m.insert(QStringLiteral("end_date"), end_date);
    m.insert(QStringLiteral("stare_count"), stare_count);
    return m;
}

JournalStatistics JournalStatistics::compute(const QList<EntryTimes>& entriesByStart)
{
    JournalStatistics s;
    for (const EntryTimes& e : entriesByStart) {
        if (!e.start_date.isValid() || !e.end_date.isValid())
            continue;
        s.maxStareCount = std::max(s.maxStareCount, e.stare_count);
        if (!s.minDate.isValid() || e.start_date < s.minDate)
            s.minDate = e.start_date;
        if (!s.maxDate.isValid() || e.end_date > s.maxDate)
            s.maxDate = e.end_date;
        s.countScore += e.stare_count + 1;
        // Measured from the period's first start, not its end; the period ends with its last entry.
        if (!s.touchedDates.isEmpty() &&
            s.touchedDates.last().start_date.secsTo(e.start_date) <= kBusyPeriodSeconds) {
            DateRecInfo& current = s.touchedDates.last();
            current.end_date = e.end_date;
            current.stare_count += e.stare_count;
        } else {
            s.touchedDates.append({e.start_date, e.end_date, e.stare_count});
        }
    }
    return s;
}

QVariantMap JournalStatistics::statisticsDictionary() const
{
    QVariantMap m;
    if (maxDate.isValid())
        m.insert(QStringLiteral("max_date"), maxDate);
    if (minDate.isValid())
        m.insert(QStringLiteral("min_date"), minDate);
    m.insert(QStringLiteral("score_count"), countScore);
    m.insert(QStringLiteral("max_stare_count"), maxStareCount);
    return m;
}

QList<QVariantMap> masterIndexRows(const QList<DateRecInfo>& periods, const QString& fileURLText,
                                   const QString& fileName, const QString& comments)
{
    QList<QVariantMap> rows;
    for (const DateRecInfo& p : periods) {
        if (p.start_date.secsTo(p.end_date) < 60 || p.stare_count < 2)
            continue;
        QVariantMap row = p.dictionaryRepresentation();
        auto put = [&row](const QString& key, const QString& value) {
            if (!value.isEmpty())
                row.insert(key, value);
        };
        put(QStringLiteral("url_path"), fileURLText);
        put(QStringLiteral("app_name"), QStringLiteral("app"));
        put(QStringLiteral("app_id"), QStringLiteral("journal"));
        put(QStringLiteral("win_name"), fileName);
        put(QStringLiteral("comments"), comments);
        rows.append(row);
    }
    return rows;
}

} // namespace tessivar
