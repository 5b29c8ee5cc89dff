#include "Tessivar/journal/JournalPreview.h"
#include "Tessivar/journal/JournalStatistics.h"

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

const QDateTime t0 = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);

QDateTime at(double hours)
{
    return t0.addSecs(qint64(hours * 3600));
}

TEST(JournalStatistics, BusyPeriods)
{
    const struct
    {
        const char* name;
        QList<EntryTimes> entries;
        QList<DateRecInfo> periods;
    } cases[] = {
        {"none", {}, {}},
        {"0 h and 59 h together, 61 h alone",
         {{at(0), at(1), 2}, {at(59), at(59.5), 3}, {at(61), at(62), 4}},
         {{at(0), at(59.5), 5}, {at(61), at(62), 4}}},
        {"exactly 60 h still belongs", {{at(0), at(1), 1}, {at(60), at(60.1), 1}}, {{at(0), at(60.1), 2}}},
        // The period ends with its last entry, even when an earlier one ended later.
        {"last end wins", {{at(0), at(10), 1}, {at(1), at(2), 1}}, {{at(0), at(2), 2}}},
        {"entries without dates take no part",
         {{QDateTime(), at(5), 9}, {at(0), at(1), 1}, {at(2), QDateTime(), 9}},
         {{at(0), at(1), 1}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JournalStatistics::compute(c.entries).touchedDates, c.periods) << c.name;
}

TEST(JournalStatistics, TotalsAndTheStatisticsDictionary)
{
    const JournalStatistics empty = JournalStatistics::compute({});
    EXPECT_EQ(empty.statisticsDictionary(), (QVariantMap{{QStringLiteral("score_count"), qint64(0)},
                                                         {QStringLiteral("max_stare_count"), qint64(0)}}));

    const JournalStatistics s = JournalStatistics::compute(
        {{at(0), at(30), 4}, {at(1), at(2), 0}, {at(3), QDateTime(), 50}, {at(70), at(71), 2}});
    EXPECT_EQ(s.countScore, (4 + 1) + (0 + 1) + (2 + 1));
    EXPECT_EQ(s.maxStareCount, 4) << "an entry without end date is not counted";
    EXPECT_EQ(s.minDate, at(0));
    EXPECT_EQ(s.maxDate, at(71));
    const QVariantMap d = s.statisticsDictionary();
    EXPECT_EQ(d.value(QStringLiteral("min_date")).toDateTime(), at(0));
    EXPECT_EQ(d.value(QStringLiteral("max_date")).toDateTime(), at(71));
    EXPECT_EQ(d.value(QStringLiteral("score_count")).toLongLong(), 9);
    EXPECT_EQ(d.value(QStringLiteral("max_stare_count")).toLongLong(), 4);
}

TEST(JournalStatistics, MasterIndexRowsNeedAMinuteAndTwoStares)
{
    const struct
    {
        qint64 seconds;
        qint64 stares;
        bool row;
    } cases[] = {{60, 2, true}, {59, 2, false}, {60, 1, false}, {3600, 7, true}};
    for (const auto& c : cases) {
        const DateRecInfo period{t0, t0.addSecs(c.seconds), c.stares};
        const QList<QVariantMap> rows = masterIndexRows(
            {period}, QStringLiteral("file:///j/Diary/Diary.tessivar"), QStringLiteral("Diary"), {});
        ASSERT_EQ(rows.size(), c.row ? 1 : 0) << c.seconds << " s, " << c.stares;
        if (!c.row)
            continue;
        EXPECT_EQ(rows[0],
                  (QVariantMap{{QStringLiteral("stare_count"), c.stares},
                               {QStringLiteral("start_date"), period.start_date},
                               {QStringLiteral("end_date"), period.end_date},
                               {QStringLiteral("url_path"), QStringLiteral("file:///j/Diary/Diary.tessivar")},
                               {QStringLiteral("app_name"), QStringLiteral("app")},
                               {QStringLiteral("app_id"), QStringLiteral("journal")},
                               {QStringLiteral("win_name"), QStringLiteral("Diary")}}))
            << "a missing comment leaves its key out";
    }
}

TEST(JournalPreview, TableOfEscapedTexts)
{
    const QString head = QStringLiteral("<html><head><style>* { font-family:'Lucida Grande';font-size:12px; }"
                                        "</style><body bgcolor=\"white\"><table>");
    const QString tail = QStringLiteral("</table></body></html>");
    EXPECT_EQ(journalPreviewHtml({}), head + tail);
    EXPECT_EQ(
        journalPreviewHtml({{QStringLiteral("Firefox"), QStringLiteral("<b>R&D</b> \"news\"")},
                            {QStringLiteral("xterm"), QVariant()}}),
        head +
            QStringLiteral("<tr><td>Firefox</td><td nowrap>&lt;b&gt;R&amp;D&lt;/b&gt; \"news\"</td></tr>"
                           "<tr><td>xterm</td><td nowrap></td></tr>") +
            tail);
}

} // namespace
