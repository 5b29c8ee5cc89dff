#pragma once
// The journal's statistics and busy periods, computed from its entries' start, end and stare count;
// the statistics file ".statistics.plist"; the rows a journal gives the master index of journals.

#include "Tessivar/journal/DateRecInfo.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace tessivar {

struct EntryTimes
{
    QDateTime start_date; // invalid when the entry has none
    QDateTime end_date;
    qint64 stare_count = 0;
};

struct JournalStatistics
{
    qint64 countScore = 0;    // sum of (stare_count + 1)
    qint64 maxStareCount = 0; // largest stare_count of one entry
    QDateTime minDate;        // earliest start; invalid without entries
    QDateTime maxDate;        // latest end; invalid without entries
    QList<DateRecInfo> touchedDates;

    // From nothing, over entries in ascending start order. Entries without a start or an end date
    // take no part: a missing date is never read as the epoch.
    static JournalStatistics compute(const QList<EntryTimes>& entriesByStart);

    // The statistics file's dictionary: max_date and min_date only with entries, score_count,
    // max_stare_count.
    QVariantMap statisticsDictionary() const;
};

// A new period begins when an entry starts more than this after the current period's first start.
inline constexpr qint64 kBusyPeriodSeconds = 216000;

// The master-index rows of the periods that lasted at least 60 s with a stare count of at least 2:
// stare_count, start_date, end_date, url_path (the journal file's URL text), app_name "app", app_id
// "journal", win_name (the file's name without extension), comments (the settings row's); keys whose
// value is missing are left out.
QList<QVariantMap> masterIndexRows(const QList<DateRecInfo>& periods, const QString& fileURLText,
                                   const QString& fileName, const QString& comments);

} // namespace tessivar
