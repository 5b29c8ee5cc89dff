#include "platform/scripting/DescriptorConversion.h"

#include "platform/scripting/DescriptorTesting.h"
#include "platform/values/Values.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>

using namespace platform;
using namespace platform::test;

namespace {

QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), QTimeZone::utc());
}

QVariant str(const char* s)
{
    return QString::fromUtf8(s);
}

} // namespace

TEST(DescriptorConversion, ValuesToDescriptors)
{
    struct Case {
        const char* what;
        QVariant value;
        Descriptor expected;
    } cases[] = {
        {"integer", 42, Descriptor::int32(42)},
        {"real cut to its integer", 2.7, Descriptor::int32(2)},
        {"negative real cut towards zero", -2.7, Descriptor::int32(-2)},
        {"true is the number 1", true, Descriptor::int32(1)},
        {"false is the number 0", false, Descriptor::int32(0)},
        {"wide integer keeps its low 32 bits", QVariant(qint64(0x100000005)), Descriptor::int32(5)},
        {"huge real saturates", 1e12, Descriptor::int32(std::numeric_limits<qint32>::max())},
        {"text", str("héllo"), text("héllo")},
        {"date", utc(2001, 1, 1), Descriptor::longDateTime(3061152000)},
        {"list", QVariantList{1, str("a")}, listOf({Descriptor::int32(1), text("a")})},
        {"string list", QStringList{QStringLiteral("x")}, listOf({text("x")})},
        {"map", QVariantMap{{QStringLiteral("k"), 1}}, userRecord({text("k"), Descriptor::int32(1)})},
        {"hash counts as a map", QVariantHash{{QStringLiteral("k"), true}}, userRecord({text("k"), Descriptor::int32(1)})},
        {"nil", QVariant(), Descriptor()},
        {"null object", nullObject(), Descriptor()},
        {"data", QByteArray("x"), Descriptor()},
        {"URL", QUrl(QStringLiteral("file:///tmp")), Descriptor()},
        {"invalid date", QDateTime(), Descriptor()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(descriptorFromValue(c.value), c.expected) << c.what;
}

TEST(DescriptorConversion, DescriptorsToValues)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aliased.txt"));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));

    struct Case {
        const char* what;
        Descriptor descriptor;
        QVariant expected;
        QMetaType::Type type;
    } cases[] = {
        {"utxt", text("héllo"), str("héllo"), QMetaType::QString},
        {"TEXT", Descriptor::textOfType(desc::Text, QStringLiteral("a")), str("a"), QMetaType::QString},
        {"utf8", Descriptor::textOfType(desc::UTF8Text, QStringLiteral("é")), str("é"), QMetaType::QString},
        {"cstr", Descriptor::textOfType(desc::CString, QStringLiteral("c")), str("c"), QMetaType::QString},
        {"true", Descriptor::trueValue(), true, QMetaType::Bool},
        {"fals", Descriptor::falseValue(), false, QMetaType::Bool},
        {"bool", Descriptor::boolean(true), true, QMetaType::Bool},
        {"shor", Descriptor::int16(-7), -7, QMetaType::Int},
        {"long", Descriptor::int32(123456), 123456, QMetaType::Int},
        {"magn", Descriptor::uint32(9), 9, QMetaType::Int},
        {"ldt ", Descriptor::longDateTime(0), utc(1904, 1, 1), QMetaType::QDateTime},
        {"alis of a file", Descriptor::alias(file), QUrl::fromLocalFile(file), QMetaType::QUrl},
        {"empty list", Descriptor::list(), QVariantList(), QMetaType::QVariantList},
        {"empty record", Descriptor::record(), QVariantMap(), QMetaType::QVariantMap},
        {"doub", Descriptor::real(2.5), QVariant(), QMetaType::UnknownType},
        {"sing", Descriptor(desc::Float32, QByteArray(4, '\0')), QVariant(), QMetaType::UnknownType},
        {"enum", Descriptor(desc::Enumerated, QByteArray("yes ")), QVariant(), QMetaType::UnknownType},
        {"furl", Descriptor(desc::FileURL, QByteArray("file:///tmp")), QVariant(), QMetaType::UnknownType},
        {"type", Descriptor::typeCode(desc::Text), QVariant(), QMetaType::UnknownType},
        {"null", Descriptor::nullDescriptor(), QVariant(), QMetaType::UnknownType},
        {"alis of nothing", Descriptor::alias(dir.filePath(QStringLiteral("gone"))), QVariant(), QMetaType::UnknownType},
        {"no descriptor", Descriptor(), QVariant(), QMetaType::UnknownType},
    };
    for (const auto& c : cases) {
        const QVariant v = valueFromDescriptor(c.descriptor);
        EXPECT_EQ(v.typeId(), int(c.type)) << c.what;
        EXPECT_TRUE(isEqual(v, c.expected)) << c.what << ": " << qPrintable(description(v));
    }
}

TEST(DescriptorConversion, ListsLeaveOutWhatHasNoConversion)
{
    // Later elements move up.
    const QVariantList mixed{1, QUrl(QStringLiteral("file:///x")), str("a"), QVariant(), QByteArray("d"), 2.9};
    EXPECT_EQ(listDescriptorFromList(mixed), listOf({Descriptor::int32(1), text("a"), Descriptor::int32(2)}));

    const Descriptor list = listOf({Descriptor::int32(1), Descriptor::real(2.5), text("x"), Descriptor::nullDescriptor()});
    EXPECT_EQ(listFromDescriptor(list), (QVariantList{1, str("x")}));
    // A scalar coerces to a one-item list, a record to its values.
    EXPECT_EQ(listFromDescriptor(Descriptor::int32(5)), QVariantList{5});
    Descriptor record = Descriptor::record();
    record.setDescriptorForKeyword(text("n"), descType("pnam"));
    EXPECT_EQ(listFromDescriptor(record), QVariantList{str("n")});
    EXPECT_TRUE(listFromDescriptor(Descriptor()).isEmpty());
}

TEST(DescriptorConversion, UserRecordFieldsBothWays)
{
    const QVariantMap map{
        {QStringLiteral("NUMBER"), 2.7},
        {QStringLiteral("TEXT"), str("t")},
        {QStringLiteral("URL"), QUrl(QStringLiteral("file:///x"))},
    };
    // Keys in order, their values converted; the URL has no descriptor and its entry goes.
    EXPECT_EQ(recordDescriptorFromMap(map), userRecord({text("NUMBER"), Descriptor::int32(2), text("TEXT"), text("t")}));

    const Descriptor record =
        userRecord({text("a"), Descriptor::int32(1), text("b"), Descriptor::real(1.5), Descriptor::int32(7),
                    text("number label"), text("a"), Descriptor::int32(2), text("dangling")});
    // Reals convert to nil and drop their entry, a later "a" replaces the earlier, a number label is
    // keyed by its text, and a label without a value is ignored.
    EXPECT_EQ(mapFromDescriptor(record),
              (QVariantMap{{QStringLiteral("a"), 2}, {QStringLiteral("7"), str("number label")}}));
}

TEST(DescriptorConversion, StandardPropertiesAreKeyedByTheirCode)
{
    Descriptor record = userRecord({text("label"), text("v")});
    record.setDescriptorForKeyword(text("n"), descType("pnam"));
    record.setDescriptorForKeyword(Descriptor::real(1.0), descType("pidx"));
    // 'pnam' as a 32-bit integer.
    EXPECT_EQ(recordKeywordKey(descType("pnam")), QStringLiteral("1886282093"));
    EXPECT_EQ(mapFromDescriptor(record),
              (QVariantMap{{QStringLiteral("label"), str("v")}, {QStringLiteral("1886282093"), str("n")}}));
    // Only records (and events) coerce to records.
    EXPECT_TRUE(mapFromDescriptor(listOf({text("a"), text("b")})).isEmpty());
}

TEST(DescriptorConversion, DatesCountSecondsFrom1904)
{
    struct Case {
        QDateTime date;
        qint64 seconds;
        QDateTime back;
    } cases[] = {
        {utc(1904, 1, 1), 0, utc(1904, 1, 1)},
        {utc(1970, 1, 1), 2082844800, utc(1970, 1, 1)},
        {utc(2001, 1, 1), 3061152000, utc(2001, 1, 1)},
        {utc(1903, 12, 31, 23, 59, 59), -1, utc(1903, 12, 31, 23, 59, 59)},
        // Fractions are cut towards the past, before 1970 too.
        {utc(2024, 2, 29, 12, 30, 15, 999), 3792054615, utc(2024, 2, 29, 12, 30, 15)},
        {utc(1969, 12, 31, 23, 59, 59, 500), 2082844799, utc(1969, 12, 31, 23, 59, 59)},
        // Another zone is the same instant.
        {QDateTime(QDate(2001, 1, 1), QTime(2, 0), QTimeZone(7200)), 3061152000, utc(2001, 1, 1)},
    };
    for (const auto& c : cases) {
        const Descriptor d = Descriptor::date(c.date);
        EXPECT_EQ(d.type(), desc::LongDateTime);
        EXPECT_EQ(d.data().size(), 8);
        EXPECT_EQ(d.longDateTimeValue(), c.seconds) << qPrintable(c.date.toString(Qt::ISODateWithMs));
        EXPECT_EQ(valueFromDescriptor(d).toDateTime(), c.back);
        EXPECT_EQ(valueFromDescriptor(d).toDateTime().timeSpec(), Qt::UTC);
    }
}

TEST(DescriptorConversion, EveryConverterTestsNumbersFirst)
{
    // A boolean is a number before anything else, whether alone, in a list or in a map.
    EXPECT_EQ(descriptorFromValue(true), Descriptor::int32(1));
    EXPECT_EQ(listDescriptorFromList({true}), listOf({Descriptor::int32(1)}));
    EXPECT_EQ(recordDescriptorFromMap({{QStringLiteral("b"), false}}), userRecord({text("b"), Descriptor::int32(0)}));
    // Nested lists and maps convert by the same rules.
    const QVariantMap nested{{QStringLiteral("l"), QVariantList{QVariantMap{{QStringLiteral("x"), 1.9}}}}};
    EXPECT_EQ(recordDescriptorFromMap(nested),
              userRecord({text("l"), listOf({userRecord({text("x"), Descriptor::int32(1)})})}));
}
