#include "Stroven/foundation/MYNameValuePair.h"

#include "platform/values/Values.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using stroven::MYNameValuePair;

TEST(MYNameValuePair, KeysByKeyPathAndChangeSignals)
{
    std::unique_ptr<MYNameValuePair> pair(MYNameValuePair::pairNameWithValue(QStringLiteral("n"), 1));
    const QVariant object = QVariant::fromValue(pair.get());
    EXPECT_EQ(platform::valueForKey(object, QStringLiteral("name")), QVariant(QStringLiteral("n")));
    EXPECT_EQ(platform::valueForKeyPath(QVariantList{object}, QStringLiteral("value")),
              QVariant(QVariantList{1}));

    QSignalSpy spy(pair.get(), &MYNameValuePair::keyChanged);
    EXPECT_TRUE(pair->setValueForKey(QStringLiteral("value"), 2));
    EXPECT_FALSE(pair->setValueForKey(QStringLiteral("other"), 2));
    EXPECT_EQ(pair->value(), QVariant(2));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("value"));
}
