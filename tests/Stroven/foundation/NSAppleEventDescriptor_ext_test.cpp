#include "Stroven/foundation/NSAppleEventDescriptor_ext.h"

#include "platform/scripting/DescriptorTesting.h"
#include "platform/values/Values.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace stroven;
using platform::Descriptor;

TEST(NSAppleEventDescriptor_ext, DictionarySurvivesTheRoundTrip)
{
    const QDateTime when(QDate(2023, 5, 6), QTime(7, 8, 9, 654), QTimeZone::utc());
    const QVariantMap inner{{QStringLiteral("deep"), QStringLiteral("yes")}};
    const QVariantMap dictionary{
        {QStringLiteral("NUMBER"), 41.9},
        {QStringLiteral("TEXT"), QStringLiteral("some text")},
        {QStringLiteral("DATE"), when},
        {QStringLiteral("ARRAY"), QVariantList{1, QStringLiteral("two"), QVariantList{3}}},
        {QStringLiteral("NESTED"), inner},
    };
    const Descriptor record = Dictionary2AppleEvent(dictionary);
    EXPECT_EQ(record.type(), platform::desc::Record);
    const QVariantMap back = AppleEvent2Dictionary(record);
    EXPECT_EQ(back.value(QStringLiteral("NUMBER")).typeId(), QMetaType::Int);
    EXPECT_EQ(back.value(QStringLiteral("NUMBER")), 41);
    EXPECT_EQ(back.value(QStringLiteral("DATE")).toDateTime(), when.addMSecs(-654));
    EXPECT_TRUE(platform::isEqual(back, QVariantMap{
                                            {QStringLiteral("NUMBER"), 41},
                                            {QStringLiteral("TEXT"), QStringLiteral("some text")},
                                            {QStringLiteral("DATE"), when.addMSecs(-654)},
                                            {QStringLiteral("ARRAY"), QVariantList{1, QStringLiteral("two"), QVariantList{3}}},
                                            {QStringLiteral("NESTED"), inner},
                                        }))
        << qPrintable(platform::description(back));
    EXPECT_EQ(NSAppleEventDescriptor_ext::dictionaryValue(record), back);
    EXPECT_EQ(AppleEvent2Object(Object2AppleEvent(dictionary)), QVariant(back));
}

TEST(NSAppleEventDescriptor_ext, ArraysAndDates)
{
    const Descriptor list = Array2AppleEvent({QStringLiteral("a"), QVariant(), 2.2, QByteArray("x")});
    EXPECT_EQ(list.numberOfItems(), 2);
    EXPECT_EQ(NSAppleEventDescriptor_ext::arrayValue(list), (QVariantList{QStringLiteral("a"), 2}));
    EXPECT_EQ(AppleEvent2Array(Descriptor::real(1.0)), QVariantList());

    const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    const Descriptor d = NSAppleEventDescriptor_ext::descriptorWithDate(date);
    EXPECT_EQ(d, NSAppleEventDescriptor_ext::initWithDate(date));
    EXPECT_EQ(d.type(), platform::desc::LongDateTime);
    EXPECT_EQ(d.longDateTimeValue(), 3061152000);
    EXPECT_EQ(AppleEvent2Object(d), QVariant(date));
    EXPECT_FALSE(Object2AppleEvent(QVariant()).isValid());
}
