#include "Stroven/foundation/NSSet_ext.h"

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
