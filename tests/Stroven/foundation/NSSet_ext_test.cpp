#include "Stroven/foundation/NSSet_ext.h"
#include "Stroven/foundation/NSDictionary_ext.h"

#include <QSet>
#include <QVariantList>

#include <gtest/gtest.h>

using stroven::NSSet_ext::firstObject;

TEST(NSSet_ext, FirstObjectOfAnyCollection)
{
    EXPECT_FALSE(firstObject(QVariant()).isValid());
    EXPECT_FALSE(firstObject(QVariantList()).isValid());
    EXPECT_FALSE(firstObject(QVariant::fromValue(QSet<QString>())).isValid());
    EXPECT_EQ(firstObject(QVariant::fromValue(QSet<QString>{QStringLiteral("only")})),
              QVariant(QStringLiteral("only")));
    EXPECT_EQ(firstObject(QVariantList{2, 1}), QVariant(2));
}

TEST(NSSet_ext, MatchingAnswersAnEmptyListNotNil)
{
    const QVariantList set{QVariantMap{{QStringLiteral("n"), 1}}, QVariantMap{{QStringLiteral("n"), 5}}};
    EXPECT_EQ(stroven::NSSet_ext::objectsMatching(set, QStringLiteral("n > 2")).size(), 1);
    EXPECT_TRUE(stroven::NSSet_ext::objectsMatching(set, QStringLiteral("n > 9")).isEmpty());
    EXPECT_EQ(stroven::NSSet_ext::firstObjectMatching(set, QStringLiteral("n == 1")).toMap().value(QStringLiteral("n")),
              QVariant(1));
    EXPECT_FALSE(stroven::NSSet_ext::firstObjectMatching(set, QStringLiteral("n ==")).isValid()) << "bad format";
    const QVariantMap dict{{QStringLiteral("a"), QStringLiteral("apple")}, {QStringLiteral("b"), QStringLiteral("berry")}};
    EXPECT_EQ(stroven::NSDictionary_ext::objectsMatching(dict, QStringLiteral("SELF BEGINSWITH 'b'")),
              QVariantList{QStringLiteral("berry")});
    EXPECT_TRUE(stroven::NSDictionary_ext::objectsMatching(dict, QStringLiteral("SELF == 'x'")).isEmpty());
}
