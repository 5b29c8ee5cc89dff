#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace platform;

namespace {
QVariantMap sample()
{
    return QVariantMap{
        {QStringLiteral("string"), QStringLiteral("héllo")},
        {QStringLiteral("empty"), QStringLiteral("")},
        {QStringLiteral("int"), qint64(-5)},
        {QStringLiteral("big"), qint64(1) << 40},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("yes"), true},
        {QStringLiteral("date"), QDateTime(QDate(2021, 6, 1), QTime(12, 0, 1), QTimeZone::utc())},
        {QStringLiteral("data"), QByteArray("\x00\x01\xff", 3)},
        {QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariantMap{{QStringLiteral("k"), false}}}},
    };
}
} // namespace

TEST(PropertyList, RoundTripsBothFormats)
{
    for (auto fmt : {plist::Format::Xml, plist::Format::Binary}) {
        QString error;
        const QByteArray data = plist::toData(sample(), fmt, &error);
        ASSERT_FALSE(data.isEmpty()) << qPrintable(error);
        const QVariant back = plist::fromData(data, &error);
        EXPECT_TRUE(isEqual(back, sample())) << qPrintable(description(back));
    }
}

TEST(PropertyList, RefusesNilAndGarbage)
{
    QString error;
    EXPECT_TRUE(plist::toData(QVariantList{nullObject()}, plist::Format::Xml, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(isNil(plist::fromData("not a plist at all", &error)));
    EXPECT_TRUE(isNil(plist::read(QStringLiteral("/nonexistent/file.plist"), &error)));
}

TEST(PropertyList, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.plist"));
    ASSERT_TRUE(plist::write(sample(), path));
    const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    EXPECT_FALSE(plist::write(QVariantMap{{QStringLiteral("bad"), nullObject()}}, path));
    EXPECT_FALSE(plist::write(sample(), QStringLiteral("/dev/full")));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}
