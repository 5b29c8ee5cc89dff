// The predicate filters of the list categories.
#include "Stroven/foundation/MyArray.h"
#include "Stroven/foundation/NSMutableArray_ext.h"

#include "platform/values/Values.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using namespace stroven;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

QVariant rec(const char* name, const QVariant& age)
{
    QVariantMap m{{S("name"), S(name)}};
    if (age.isValid())
        m.insert(S("age"), age);
    return m;
}

QVariantList people()
{
    return {rec("Ann", 31), rec("bob", 17), rec("Åsa", QVariant()), rec("Ann", 40)};
}

QStringList names(const QVariant& list)
{
    QStringList out;
    for (const QVariant& e : list.toList())
        out.append(platform::valueForKey(e, S("name")).toString());
    return out;
}

} // namespace

TEST(MyArrayMatching, PredicateTable)
{
    struct Case
    {
        const char* name;
        PredicateArgument predicate;
        QStringList matches; // names of the matching elements, in order
        QVariantList ages;   // valueForKeyMatching "age"
    };
    const QVariant null = platform::nullObject();
    const Case cases[] = {
        {"everything", S("TRUEPREDICATE"), {S("Ann"), S("bob"), S("Åsa"), S("Ann")}, {31, 17, null, 40}},
        {"nothing", S("FALSEPREDICATE"), {}, {}},
        {"equality", S("name == 'Ann'"), {S("Ann"), S("Ann")}, {31, 40}},
        {"case-insensitive prefix", S("name beginswith[c] 'B'"), {S("bob")}, {17}},
        {"diacritics folded", S("name contains[cd] 'as'"), {S("Åsa")}, {null}},
        {"missing value is nil", S("age == nil"), {S("Åsa")}, {null}},
        {"ordering with nil is false", S("age < 100"), {S("Ann"), S("bob"), S("Ann")}, {31, 17, 40}},
        {"compound", S("name == 'Ann' && age > 35"), {S("Ann")}, {40}},
        {"ready predicate with an argument",
         platform::Predicate::withFormat(S("age IN %@"), QVariantList{17, 40}),
         {S("bob"), S("Ann")},
         {17, 40}},
        {"malformed format", S("name =="), {}, {}},
        {"null text", QString(), {}, {}},
        {"no predicate", platform::Predicate(), {}, {}},
    };
    const QVariantList list = people();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariant matched = MyArray::objectsMatching(list, c.predicate);
        // No match (and no predicate) answers nil, not an empty list.
        EXPECT_EQ(matched.isValid(), !c.matches.isEmpty());
        EXPECT_EQ(names(matched), c.matches);
        EXPECT_EQ(MyArray::containsObjectMatching(list, c.predicate), !c.matches.isEmpty());
        const QVariant first = MyArray::firstObjectMatching(list, c.predicate);
        EXPECT_EQ(first.isValid(), !c.matches.isEmpty());
        if (!c.matches.isEmpty()) {
            EXPECT_EQ(first, matched.toList().first());
        }
        EXPECT_EQ(MyArray::valueForKeyMatching(list, S("age"), c.predicate), c.ages);
    }
}

TEST(MyArrayMatching, PlainElementsMatchAsSelf)
{
    const QVariantList words{S("alpha"), S("beta"), S("gamma")};
    EXPECT_EQ(MyArray::objectsMatching(words, S("SELF endswith 'a' && SELF != 'beta'")),
              QVariant(QVariantList{S("alpha"), S("gamma")}));
    EXPECT_FALSE(MyArray::objectsMatching(QVariantList(), S("TRUEPREDICATE")).isValid());
}

TEST(MyArrayMatching, RemoveObjectsMatchingCountsMatchesAndRemovesEqualElements)
{
    QVariantList list = people();
    list.append(rec("Ann", 31)); // equal to the first element
    EXPECT_EQ(NSMutableArray_ext::removeObjectsMatching(list, S("age == 31")), 2u);
    EXPECT_EQ(names(list), QStringList({S("bob"), S("Åsa"), S("Ann")}));
    EXPECT_EQ(NSMutableArray_ext::removeObjectsMatching(list, S("age > 99")), 0u);
    EXPECT_EQ(list.size(), 3);

    tessivar::test::LogCapture log;
    EXPECT_EQ(NSMutableArray_ext::removeObjectsMatching(list, S("age >")), 0u);
    EXPECT_TRUE(log.contains(S("cannot parse the predicate")));
    EXPECT_EQ(NSMutableArray_ext::removeObjectsMatching(list, QString()), 0u);
    EXPECT_EQ(list.size(), 3);

    QVariantList values{1, 2, 2.0, 3};
    EXPECT_EQ(NSMutableArray_ext::removeObjectsMatching(values, S("SELF == 2")), 2u);
    EXPECT_EQ(values, QVariantList({1, 3}));
}
