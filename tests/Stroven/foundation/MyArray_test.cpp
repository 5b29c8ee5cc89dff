#include "Stroven/foundation/MyArray.h"

#include "platform/values/Values.h"

#include <QSet>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace stroven::MyArray;

namespace {

QVariantList L(std::initializer_list<QVariant> v)
{
    return QVariantList(v);
}

QVariant rec(const char* name, const QVariant& value)
{
    return QVariantMap{{QString::fromLatin1(name), value}};
}

QString S(const char* s)
{
    return QString::fromLatin1(s);
}

} // namespace

TEST(MyArray, EqualityBasedSetOperations)
{
    const QVariantList a = L({1, S("x"), 2, S("x"), 1.0});
    EXPECT_EQ(arrayByRemovingObject(a, 1), L({S("x"), 2, S("x")}));
    EXPECT_EQ(arrayWithUniqueValues(a), L({1, S("x"), 2}));
    EXPECT_EQ(objectsNotInCommonToArray(L({1, 2, 2, 3}), L({3, 4, 4})), L({1, 2, 2, 4, 4}));
    EXPECT_EQ(countObjectsCommonToArray(L({1, 2}), L({2, 2, 5, 1})), 3);
    // A later equal object takes the earlier one's place.
    const QVariantList common = objectsCommonToArray(L({1, 2, 3}), L({3, 2.0, 9}));
    ASSERT_EQ(common.size(), 2);
    EXPECT_EQ(common.at(0).metaType().id(), QMetaType::Double);
    EXPECT_EQ(common.at(1), QVariant(3));
    EXPECT_TRUE(containsAllObjectIn(a, L({})));
    EXPECT_FALSE(containsAllObjectIn(a, QVariant()));
    EXPECT_FALSE(containsAnyObjectIn(a, QVariant()));
    EXPECT_TRUE(containsAllObjectIn(a, L({2, S("x")})));
    EXPECT_FALSE(containsAllObjectIn(a, L({2, S("y")})));
    EXPECT_TRUE(containsAnyObjectIn(a, QVariantMap{{S("k"), S("x")}}));
    EXPECT_TRUE(containsAnyObjectIn(a, QVariant::fromValue(QSet<QString>{S("x")})));
}

TEST(MyArray, KeyReadsDropNullMarkers)
{
    const QVariantList records = L({rec("name", S("a")), rec("other", 1), rec("name", S("b"))});
    EXPECT_EQ(get(records, S("name")), QVariant(L({S("a"), S("b")})));
    EXPECT_EQ(get(records, S("missing")), QVariant(QVariantList()));
    EXPECT_FALSE(get(QVariantList(), S("name")).isValid());
    EXPECT_EQ(get(records, S("@count")).toLongLong(), 3);

    const QVariantList people = L({rec("age", 3), rec("age", 1), rec("name", S("none")), rec("age", 3)});
    const QVariantList byAge = arrayWithUniqueValuesForKey(people, S("age"));
    EXPECT_EQ(byAge.size(), 3);
    EXPECT_EQ(sortedArrayUsingKeyAscending(L({rec("n", 2), rec("n", 1), rec("n", 3)}), S("n"), false),
              L({rec("n", 3), rec("n", 2), rec("n", 1)}));
}

TEST(MyArray, TopObjectsFirstObjectJoinReverse)
{
    const QVariantList five = L({1, 2, 3, 4, 5});
    EXPECT_EQ(topObjects(five, 2), L({1, 2, 3}));
    EXPECT_EQ(topObjects(five, 0), L({1}));
    EXPECT_EQ(topObjects(five, 9), five);
    EXPECT_FALSE(firstObject(QVariantList()).isValid());
    EXPECT_EQ(firstObject(five), QVariant(1));
    EXPECT_EQ(join(L({1, S("b"), 2.5}), S(", ")), S("1, b, 2.5"));
    EXPECT_EQ(reversedArray(five), L({5, 4, 3, 2, 1}));
    EXPECT_EQ(arrayWithSet(QVariant::fromValue(QSet<int>{7})), L({7}));
}
