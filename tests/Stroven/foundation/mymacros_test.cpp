#include "Stroven/foundation/mymacros.h"

#include "support/LogCapture.h"
#include "platform/values/Values.h"

#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <ctime>

using namespace stroven;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

// The date helpers follow the user's time zone; pin it before ICU first reads it.
void useUtc()
{
    setenv("TZ", "UTC", 1);
    tzset();
}

QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

class Observed : public QObject
{
    Q_OBJECT
signals:
    void keyWillChange(const QString& key);
    void keyChanged(const QString& key);
};

} // namespace

TEST(mymacros, EmptinessTests)
{
    struct Case
    {
        const char* label;
        QVariant object;
        bool strEmpty;
        bool listEmpty;
    };
    const QList<Case> cases = {
        {"nil", QVariant(), true, true},
        {"null object", QVariant::fromValue(nullptr), true, true},
        {"empty text", QString(S("")), true, false},
        {"blanks and a tab", S("   \t"), true, false},
        {"CR LF", S("\r\n"), true, false},
        {"x", S("x"), false, false},
        {"no-break space is not blank", S("\xc2\xa0"), false, false},
        {"zero", 0, false, false},
        {"empty list", QVariantList(), false, true},
        {"list", QVariantList{1}, false, false},
        {"empty map", QVariantMap(), false, true},
        {"empty set", QVariant::fromValue(QSet<int>()), false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(str_isNullOrEmpty(c.object), c.strEmpty) << c.label;
        EXPECT_EQ(str_isNotNullOrEmpty(c.object), !c.strEmpty) << c.label;
        EXPECT_EQ(list_isNullOrEmpty(c.object), c.listEmpty) << c.label;
        EXPECT_EQ(list_isNotNullOrEmpty(c.object), !c.listEmpty) << c.label;
        EXPECT_EQ(nonEmptyString(c.object).isValid(), !c.strEmpty) << c.label;
    }
}

TEST(mymacros, ListInsertionAndFallbacks)
{
    QVariantList a{1, 2, 3};
    list_insert_after(a, {8, 9}, 3);
    EXPECT_EQ(a, QVariantList({1, 2, 3, 8, 9}));
    list_insert_after(a, {7}, 42);
    EXPECT_EQ(a, QVariantList({7, 1, 2, 3, 8, 9}));
    list_insert_before(a, {5, 6}, 3);
    EXPECT_EQ(a, QVariantList({7, 1, 2, 5, 6, 3, 8, 9}));
    list_insert_before(a, {0}, QVariant());
    EXPECT_EQ(a.first(), QVariant(0));

    EXPECT_EQ(v(QVariant(), S("d")), QVariant(S("d")));
    EXPECT_EQ(v(0, S("d")), QVariant(S("d")));
    EXPECT_EQ(v(0.0, S("d")), QVariant(S("d")));
    EXPECT_EQ(v(S(""), S("d")), QVariant(S("")));
    EXPECT_EQ(v(3, S("d")), QVariant(3));
    detail::do_nothing_func(1, S("x"), a);
}

TEST(mymacros, UuidsAndStablePartitionKeys)
{
    const QRegularExpression shape(S("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    const QString a = mk_uuid(), b = mk_uuid();
    EXPECT_TRUE(shape.match(a).hasMatch()) << qPrintable(a);
    EXPECT_NE(a, b);

    // Fixed values: images stored under one key must be found under it in every later run.
    EXPECT_EQ(mk_partition_key(QVariant()), S("p0"));
    EXPECT_EQ(mk_partition_key(platform::nullObject()), S("p0"));
    EXPECT_EQ(mk_partition_key(S("")), S("p1"));
    EXPECT_EQ(mk_partition_key(S("A")), S("p6"));
    EXPECT_EQ(mk_partition_key(S("recid")), S("p4"));
    EXPECT_EQ(mk_partition_key(S("6F9619FF-8B86-D011-B42D-00C04FC964FF")), S("p9"));
    EXPECT_EQ(mk_partition_key(S("3B241101-E2BB-4255-8CAF-4136C566A962")), S("p4"));
    EXPECT_EQ(mk_partition_key(S("\xc3\x9c"
                                 "n"
                                 "\xc3\xaf"
                                 "c"
                                 "\xc3\xb8"
                                 "d"
                                 "\xc3\xa9"
                                 " "
                                 "\xe6\x97\xa5"
                                 "\xe6\x9c\xac")),
              S("p7"));
}

TEST(mymacros, DatesThroughLdmlPatterns)
{
    useUtc();
    const QDateTime t = utc(2024, 2, 29, 23, 30, 5);
    EXPECT_EQ(format_date(t, S("yyyy-MM-dd'T'HH:mm:ss")), S("2024-02-29T23:30:05"));
    EXPECT_EQ(format_date(t, S("EEE d MMM yy")), S("Thu 29 Feb 24"));
    EXPECT_TRUE(format_date(QDateTime(), S("yyyy")).isNull());
    EXPECT_EQ(string_to_date(S("2024-02-29T23:30:05"), S("yyyy-MM-dd'T'HH:mm:ss")), t);
    EXPECT_FALSE(string_to_date(S("2024-02-30T23:30:05"), S("yyyy-MM-dd'T'HH:mm:ss")).isValid());
    EXPECT_FALSE(string_to_date(S("2024-02-29 tail"), S("yyyy-MM-dd")).isValid());
    EXPECT_FALSE(string_to_date(S("nonsense"), S("yyyy-MM-dd")).isValid());
    EXPECT_EQ(todays_date(S("yyyy")), QString::number(QDate::currentDate().year()));
}

TEST(mymacros, ShiftDateCarriesOverflowLikeALenientCalendar)
{
    useUtc();
    struct Case
    {
        const char* label;
        QDateTime from;
        qint64 amount;
        char16_t unit;
        QDateTime expected;
    };
    const QList<Case> cases = {
        {"hour into the next day", utc(2023, 5, 10, 23, 30), 1, u'H', utc(2023, 5, 11, 0, 30)},
        {"31 Jan + 1 month", utc(2023, 1, 31, 12, 0), 1, u'M', utc(2023, 3, 3, 12, 0)},
        {"31 Jan + 1 month, leap year", utc(2024, 1, 31, 12, 0), 1, u'M', utc(2024, 3, 2, 12, 0)},
        {"29 Feb + 1 year", utc(2024, 2, 29, 8, 0), 1, u'y', utc(2025, 3, 1, 8, 0)},
        {"month back across the year", utc(2024, 1, 15, 8, 0), -1, u'M', utc(2023, 12, 15, 8, 0)},
        {"weeks", utc(2024, 12, 25, 8, 0), 2, u'W', utc(2025, 1, 8, 8, 0)},
        {"days back", utc(2024, 3, 1, 8, 0), -1, u'd', utc(2024, 2, 29, 8, 0)},
        {"minutes", utc(2024, 3, 1, 8, 59), 2, u'm', utc(2024, 3, 1, 9, 1)},
        {"seconds", utc(2024, 12, 31, 23, 59, 59), 1, u's', utc(2025, 1, 1, 0, 0, 0)},
        {"unknown letter: unchanged without milliseconds", utc(2024, 3, 1, 8, 0, 7, 250), 5, u'x',
         utc(2024, 3, 1, 8, 0, 7)},
        {"letters are case-sensitive", utc(2024, 3, 1, 8, 0), 1, u'D', utc(2024, 3, 1, 8, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shift_date(c.from, c.amount, QChar(c.unit)), c.expected)
            << c.label << " got "
            << qPrintable(shift_date(c.from, c.amount, QChar(c.unit)).toString(Qt::ISODate));
    EXPECT_FALSE(shift_date(QDateTime(), 1, u'd').isValid());
    // Absurd amounts must not overflow on the way (UBSan checks); no particular answer is owed.
    (void)shift_date(utc(2024, 1, 1, 0, 0), std::numeric_limits<qint64>::max(), u'W');
    (void)shift_date(utc(2024, 1, 1, 0, 0), std::numeric_limits<qint64>::min(), u's');
}

TEST(mymacros, SystemAnswersAndApplicationContext)
{
    EXPECT_GE(macos_version(), 9);
    EXPECT_FALSE(detail::app_nap_disabled_token().isValid());
    disable_app_nap(6.0);
    const QVariant first = detail::app_nap_disabled_token();
    disable_app_nap(6.0);
    EXPECT_TRUE(first.isValid());
    EXPECT_NE(detail::app_nap_disabled_token(), first);

    {
        tessivar::test::LogCapture log;
        EXPECT_FALSE(get_appctx(S("k")).isValid());
        set_appctx(S("k"), 1);
        EXPECT_EQ(log.messages().count(S("WARNING: appctx not found!")), 2);
    }
    QVariantMap context;
    set_appctx_store(&context);
    set_appctx(S("top10_in_control"), true);
    EXPECT_EQ(get_appctx(S("top10_in_control")), QVariant(true));
    set_appctx(S("top10_in_control"), QVariant());
    EXPECT_TRUE(context.isEmpty());
    set_appctx_store(nullptr);
}

TEST(mymacros, ChangeNoticesReachTheObjectsSignals)
{
    Observed o;
    QSignalSpy will(&o, &Observed::keyWillChange);
    QSignalSpy did(&o, &Observed::keyChanged);
    EXPECT_EQ(detail::changing_start(&o, S("plugins")), 0);
    EXPECT_EQ(will.count(), 1);
    EXPECT_EQ(did.count(), 0);
    EXPECT_EQ(detail::changing_end(&o, S("plugins")), 0);
    ASSERT_EQ(did.count(), 1);
    EXPECT_EQ(did.at(0).at(0).toString(), S("plugins"));
    QObject plain;
    EXPECT_EQ(detail::changing_start(&plain, S("x")), 0);
    EXPECT_EQ(detail::changing_end(nullptr, S("x")), 0);
}

#include "mymacros_test.moc"
