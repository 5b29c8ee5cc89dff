#include "platform/values/Values.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace platform;

TEST(Values, NilAndNullObjectStayApart)
{
    EXPECT_TRUE(isNil(nil()));
    EXPECT_FALSE(isNullObject(nil()));
    EXPECT_TRUE(isNullObject(nullObject()));
    EXPECT_FALSE(isNil(nullObject()));
    EXPECT_FALSE(isEqual(nil(), nullObject()));
    EXPECT_TRUE(isEqual(nil(), nil()));
    EXPECT_TRUE(isEqual(nullObject(), nullObject()));
}

TEST(Values, Descriptions)
{
    struct Case {
        QVariant value;
        QString text;
    } cases[] = {
        {QVariant(QStringLiteral("abc")), QStringLiteral("abc")},
        {QVariant(42), QStringLiteral("42")},
        {QVariant(2.5), QStringLiteral("2.5")},
        {QVariant(3.0), QStringLiteral("3")},
        {QVariant(true), QStringLiteral("1")},
        {nil(), QStringLiteral("(null)")},
        {nullObject(), QStringLiteral("<null>")},
        {QVariant(QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone::utc())),
         QStringLiteral("2020-01-02 03:04:05 +0000")},
        {QVariant(QVariantList{QStringLiteral("a"), QStringLiteral("b c")}),
         QStringLiteral("(\n    a,\n    \"b c\"\n)")},
        {QVariant(QVariantMap{{QStringLiteral("k"), 1}}), QStringLiteral("{\n    k = 1;\n}")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(description(c.value), c.text) << qPrintable(c.text);
}

TEST(Values, NumbersCompareByValue)
{
    EXPECT_TRUE(isEqual(QVariant(1), QVariant(qint64(1))));
    EXPECT_TRUE(isEqual(QVariant(1), QVariant(1.0)));
    EXPECT_FALSE(isEqual(QVariant(1), QVariant(QStringLiteral("1"))));
    EXPECT_EQ(compare(QVariant(1), QVariant(2.5)), -1);
    EXPECT_EQ(compare(QVariant(QStringLiteral("b")), QVariant(QStringLiteral("a"))), 1);
    EXPECT_EQ(compare(nil(), QVariant(0)), -1);
}

TEST(Values, KeyPathsThroughMapsAndLists)
{
    const QVariantMap inner{{QStringLiteral("name"), QStringLiteral("x")}};
    const QVariantMap root{{QStringLiteral("a"), inner},
                           {QStringLiteral("list"), QVariantList{inner, QVariantMap{}}}};
    EXPECT_EQ(valueForKeyPath(root, QStringLiteral("a.name")).toString(), QStringLiteral("x"));
    EXPECT_TRUE(isNil(valueForKeyPath(root, QStringLiteral("a.missing.deeper"))));
    const QVariantList names = valueForKeyPath(root, QStringLiteral("list.name")).toList();
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names.at(0).toString(), QStringLiteral("x"));
    EXPECT_TRUE(isNullObject(names.at(1)));
    EXPECT_EQ(integerValue(valueForKeyPath(root, QStringLiteral("list.@count"))), 2);
}

TEST(Values, LenientNumbers)
{
    EXPECT_EQ(integerValue(QVariant(QStringLiteral(" 12 "))), 12);
    EXPECT_EQ(integerValue(nullObject()), 0);
    EXPECT_TRUE(boolValue(QVariant(QStringLiteral("YES"))));
    EXPECT_FALSE(boolValue(QVariant(QStringLiteral("0"))));
    EXPECT_DOUBLE_EQ(doubleValue(QVariant(QStringLiteral("2.5"))), 2.5);
}
