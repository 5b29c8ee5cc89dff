#include "Stroven/foundation/MYDurationFormatter.h"
#include "platform/controllers/ValueTransformer.h"

#include <QColor>
#include <QDateTime>
#include <QUrl>

#include <gtest/gtest.h>

using platform::ValueTransformer;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QVariant forward(const char* name, const QVariant& value)
{
    ValueTransformer* t = ValueTransformer::forName(S(name));
    EXPECT_NE(t, nullptr) << name;
    return t ? t->transformedValue(value) : QVariant();
}

QVariant reverse(const char* name, const QVariant& value)
{
    ValueTransformer* t = ValueTransformer::forName(S(name));
    EXPECT_TRUE(t && t->allowsReverseTransformation()) << name;
    return t ? t->reverseTransformedValue(value) : QVariant();
}

TEST(MYValueTransformers, EachClassIsFoundByNameAndAnswersItsTable)
{
    qputenv("HOME_FOR_TEST", "/home/test");
    const QDateTime early(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC),
        late(QDate(2026, 12, 31), QTime(0, 0), Qt::UTC);
    struct Row
    {
        const char* name;
        QVariant in;
        QVariant out;
    };
    const QList<Row> rows{
        {"MYInspectorTransformer", S("x"), S("x")},
        {"MYInspectorTransformer", QVariant(), QVariant()},
        {"MYStringToNSNumberTransformer", S("42"), qint64(42)},
        {"MYStringToNSNumberTransformer", S("42abc"), QVariant()},
        {"MYStringToNSNumberTransformer", QVariant(), QVariant()},
        {"MYStringListToNSArrayTransformer", S("a, b,,c"), QVariantList{S("a"), S(" b"), S(""), S("c")}},
        {"MYStringListToNSArrayTransformer", S(""), QVariant()},
        {"MYStringListToNSArrayTransformer", QVariant(), QVariant()},
        {"NSBoolToNSNumberTransformer", QVariant(), qint64(0)},
        {"NSBoolToNSNumberTransformer", S("YES"), qint64(1)},
        {"NSBoolToNSNumberTransformer", true, qint64(1)},
        {"MYStringToNSColorTransformer", QVariant(), QVariant()},
        {"MYStringToNSURLTransformer", S("/a/${HOME_FOR_TEST}/b"), QUrl::fromLocalFile(S("/a//home/test/b"))},
        {"MYStringToNSURLTransformer", S("${HOME_FOR_TEST}/x"), QVariant()},
        {"MYStringToNSURLTransformer", S("https://example.org/p"), QUrl(S("https://example.org/p"))},
        {"MYStringToNSURLTransformer", QVariant(), QVariant()},
        {"MYUniqueArrayTransformer", QVariantList{1, 2, 1, 3, 2}, QVariantList{1, 2, 3}},
        {"MYUniqueArrayTransformer", QVariant(), QVariant()},
        {"MYNonEmptyArrayTransformer", QVariantList(), QVariant()},
        {"MYNonEmptyArrayTransformer", QVariantList{1}, QVariantList{1}},
        {"MYNonEmptyArrayTransformer", QVariant(), QVariant()},
        {"MYFirstObjectArrayTransformer", QVariantList{late, early}, early},
        {"MYFirstObjectArrayTransformer", QVariantList(), QVariant()},
        {"MYFirstObjectArrayTransformer", QVariant(), QVariant()},
        {"MYLastObjectArrayTransformer", QVariantList{late, early}, late},
        {"MYLastObjectArrayTransformer", QVariant(), QVariant()},
        {"MYIsNotEmtyObjectTransformer", QVariantList(), false},
        {"MYIsNotEmtyObjectTransformer", QVariant(), false},
        {"MYIsNotEmtyObjectTransformer", S("x"), true},
        {"MYIsNotEmtyObjectTransformer", QVariantList{1}, true},
        {"MYIsSingleObjectTransformer", QVariantList{1, 2}, QVariant()},
        {"MYIsSingleObjectTransformer", QVariantList{1}, true},
        {"MYIsSingleObjectTransformer", S("x"), true},
        {"MYIsSingleObjectTransformer", QVariant(), QVariant()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(forward(row.name, row.in), row.out)
            << row.name << " of " << row.in.toString().toStdString();

    EXPECT_EQ(forward("MYStringToNSColorTransformer", S("#FF8000")).value<QColor>(), QColor(255, 128, 0));
    EXPECT_EQ(reverse("MYStringToNSColorTransformer", QColor(255, 128, 0)), S("#FF8000"));
    EXPECT_EQ(reverse("MYStringListToNSArrayTransformer", QVariantList{S("a"), S("b")}), S("a,b"));
    EXPECT_EQ(reverse("MYStringToNSURLTransformer", QUrl(S("https://example.org/p/q"))), S("/p/q"));
    EXPECT_EQ(reverse("MYStringToNSNumberTransformer", 42), S("42"));
    EXPECT_EQ(reverse("MYInspectorTransformer", S("y")), S("y"));
}

// What each class tells the interface: the class of its result (none for "object") and whether it
// converts back.
TEST(MYValueTransformers, EachClassAnswersItsResultClassAndReversibility)
{
    struct Row
    {
        const char* name;
        QMetaType result;
        bool reversible;
    };
    const QMetaType array = QMetaType::fromType<QVariantList>();
    const Row rows[] = {
        {"MYInspectorTransformer", QMetaType(), true},
        {"MYStringToNSNumberTransformer", QMetaType::fromType<double>(), true},
        {"MYStringListToNSArrayTransformer", array, true},
        {"NSBoolToNSNumberTransformer", QMetaType::fromType<qint64>(), false},
        {"MYStringToNSColorTransformer", QMetaType::fromType<QColor>(), true},
        {"MYStringToNSURLTransformer", QMetaType::fromType<QUrl>(), true},
        {"MYUniqueArrayTransformer", array, false},
        {"MYNonEmptyArrayTransformer", array, false},
        {"MYFirstObjectArrayTransformer", array, false},
        {"MYLastObjectArrayTransformer", array, false},
        {"MYIsNotEmtyObjectTransformer", array, false},
        {"MYIsSingleObjectTransformer", array, false},
    };
    for (const Row& row : rows) {
        const ValueTransformer* t = ValueTransformer::forName(S(row.name));
        ASSERT_NE(t, nullptr) << row.name;
        EXPECT_EQ(t->transformedValueType(), row.result) << row.name;
        EXPECT_EQ(t->allowsReverseTransformation(), row.reversible) << row.name;
    }
}

TEST(MYValueTransformers, TheDurationFormatterOnlyShows)
{
    stroven::MYDurationFormatter formatter;
    EXPECT_EQ(formatter.stringForObjectValue(90), S("var 90 90"));
    EXPECT_FALSE(formatter.attributedStringForObjectValueWithDefaultAttributes(90));
    EXPECT_FALSE(formatter.editingStringForObjectValue(90));
    QVariant out;
    EXPECT_FALSE(formatter.getObjectValueForStringErrorDescription(&out, S("90"), nullptr));
    EXPECT_FALSE(
        formatter
            .isPartialStringValidProposedSelectedRangeOriginalStringOriginalSelectedRangeErrorDescription(
                S("9"), S(""), nullptr));
}

} // namespace
