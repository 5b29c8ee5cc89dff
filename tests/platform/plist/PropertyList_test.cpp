#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

#include "support/HostilePropertyLists.h"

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

namespace {

QVariant nestedList(int levels)
{
    QVariant v = QVariantList{};
    for (int i = 1; i < levels; ++i)
        v = QVariantList{v};
    return v;
}

} // namespace

TEST(PropertyList, HostileListsAreRefusedBeforeTheyAreParsed)
{
    QTemporaryDir dir;
    for (const tessivar::test::HostileList& c : tessivar::test::hostilePropertyLists()) {
        QString error;
        EXPECT_TRUE(isNil(plist::fromData(c.data, &error))) << c.name;
        EXPECT_TRUE(error.contains(QLatin1String(c.why))) << c.name << ": " << qPrintable(error);
        const QString path = dir.filePath(QStringLiteral("case.plist"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.data);
        f.close();
        EXPECT_TRUE(isNil(plist::read(path))) << c.name;
    }
}

TEST(PropertyList, OversizedFileIsRefusedUnread)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.plist"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<?xml version=\"1.0\"?><plist><string>");
    ASSERT_TRUE(f.resize(100 * 1024 * 1024)); // sparse: costs no disk
    f.close();
    QString error;
    EXPECT_TRUE(isNil(plist::read(path, &error)));
    EXPECT_TRUE(error.contains(QStringLiteral("larger"))) << qPrintable(error);
}

TEST(PropertyList, WhatTheWriterWritesTheReaderTakes)
{
    // Shared strings, as writers make them, are no sharing of containers.
    using namespace tessivar::test;
    const QByteArray shared = binaryList({arrayObject({1, 1, 1}, 1), asciiObject("x")}, 0, 1);
    EXPECT_EQ(plist::fromData(shared).toList().size(), 3);
    for (auto fmt : {plist::Format::Xml, plist::Format::Binary}) {
        const QByteArray deepest = plist::toData(nestedList(512), fmt);
        ASSERT_FALSE(deepest.isEmpty());
        EXPECT_TRUE(isEqual(plist::fromData(deepest), nestedList(512)));
        EXPECT_TRUE(plist::toData(nestedList(513), fmt).isEmpty());
    }
}
