#include "Stroven/foundation/MyArray.h"
#include "Stroven/foundation/NSDictionary_ext.h"
#include "Stroven/foundation/NSString_ext.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace stroven;

TEST(JSONString, EscapesTextAndNestsValues)
{
    EXPECT_EQ(NSString_ext::JSONString(QStringLiteral("a\"b\nc</script>")), QStringLiteral("\"a\\\"b\\nc</script>\""));
    EXPECT_EQ(NSString_ext::JSONString(QStringLiteral("plain")), QStringLiteral("\"plain\""));
    const QString nonBmp = QString::fromUtf8("\xF0\x9F\x98\x80");
    EXPECT_EQ(NSString_ext::JSONString(nonBmp), u'"' + nonBmp + u'"');

    const QVariantMap nested{{QStringLiteral("list"), QVariantList{1, QStringLiteral("x"), true, false}},
                             {QStringLiteral("map"), QVariantMap{{QStringLiteral("k"), 2.5}}}};
    EXPECT_EQ(NSDictionary_ext::JSONString(nested), QStringLiteral("{\"list\":[1,\"x\",true,false],\"map\":{\"k\":2.5}}"));
}

TEST(JSONString, ValuesJSONCannotHold)
{
    const QDateTime date(QDate(2026, 3, 4), QTime(5, 6, 7), QTimeZone::utc());
    const QVariantMap map{{QStringLiteral("null"), QVariant::fromValue(nullptr)},
                          {QStringLiteral("nil"), QVariant()},
                          {QStringLiteral("date"), date},
                          {QStringLiteral("data"), QByteArray("ab")},
                          {QStringLiteral("nan"), std::nan("")}};
    EXPECT_EQ(NSDictionary_ext::JSONString(map),
              QStringLiteral("{\"data\":\"YWI=\",\"date\":\"2026-03-04T05:06:07Z\",\"nan\":null,\"null\":null}"));
    EXPECT_EQ(MyArray::JSONString({QVariant::fromValue(nullptr)}), QStringLiteral("[null]"));
}

TEST(JSONData, ReadsObjectsAndArraysOnly)
{
    const QVariant object = NSDictionary_ext::dictionaryWithJSONData("{\"a\":[1,null]}");
    ASSERT_EQ(object.metaType().id(), QMetaType::QVariantMap);
    const QVariantList inner = object.toMap().value(QStringLiteral("a")).toList();
    ASSERT_EQ(inner.size(), 2);
    EXPECT_EQ(inner[1].metaType().id(), QMetaType::Nullptr);

    // The kind is not checked against the method's name.
    EXPECT_EQ(NSDictionary_ext::dictionaryWithJSONData("[1,2]").toList(), (QVariantList{1.0, 2.0}));
    EXPECT_EQ(MyArray::arrayWithJSONData("{}").metaType().id(), QMetaType::QVariantMap);

    struct Case { const char* name; QByteArray data; };
    for (const Case& c : {Case{"invalid", "{\"a\":"}, Case{"scalar", "3"}, Case{"string", "\"x\""},
                          Case{"not UTF-8", "[\"\xff\xfe\"]"}, Case{"empty", ""}}) {
        QString error;
        EXPECT_FALSE(NSDictionary_ext::dictionaryWithJSONDataError(c.data, &error).isValid()) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_FALSE(MyArray::arrayWithJSONData(c.data).isValid()) << c.name;
    }
}

TEST(DictionaryURLEncodedString, EscapesValuesNotKeys)
{
    EXPECT_EQ(NSDictionary_ext::URLEncodedString({}), QStringLiteral(""));
    EXPECT_EQ(NSDictionary_ext::URLEncodedString({{QStringLiteral("k y"), QStringLiteral("a b&c")},
                                                  {QStringLiteral("n"), 3}}),
              QStringLiteral("k y=a%20b%26c&n=3"));
}
