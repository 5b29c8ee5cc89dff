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

namespace {

void appendBigEndian(QByteArray& out, quint64 value, int bytes)
{
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8)
        out.append(char((value >> shift) & 0xff));
}

// A binary list of the given encoded objects, 8-byte offsets.
QByteArray binaryList(const QList<QByteArray>& objects, quint64 top, int refSize)
{
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (const QByteArray& object : objects) {
        offsets.append(quint64(out.size()));
        out += object;
    }
    const quint64 table = quint64(out.size());
    for (quint64 offset : offsets)
        appendBigEndian(out, offset, 8);
    out.append(6, '\0');
    out.append(char(8));
    out.append(char(refSize));
    appendBigEndian(out, quint64(objects.size()), 8);
    appendBigEndian(out, top, 8);
    appendBigEndian(out, table, 8);
    return out;
}

QByteArray arrayObject(const QList<quint64>& refs, int refSize)
{
    QByteArray out(1, char(0xA0 | qMin<qsizetype>(refs.size(), 15)));
    if (refs.size() >= 15) {
        out.append(char(0x12));
        appendBigEndian(out, quint64(refs.size()), 4);
    }
    for (quint64 ref : refs)
        appendBigEndian(out, ref, refSize);
    return out;
}

// Arrays each naming the next twice: 2^levels values once every reference is followed.
QByteArray sharedChain(int levels)
{
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i)
        objects.append(arrayObject({quint64(i + 1), quint64(i + 1)}, 1));
    objects.append(QByteArray("\x51x", 2));
    return binaryList(objects, 0, 1);
}

QByteArray nestedBinary(int levels)
{
    QList<QByteArray> objects;
    for (int i = 0; i < levels; ++i)
        objects.append(arrayObject({quint64(i + 1)}, 4));
    objects.append(arrayObject({}, 4));
    return binaryList(objects, 0, 4);
}

QByteArray nestedXml(int levels)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" +
           QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels) + "</plist>\n";
}

QByteArray manyValuesXml(int count)
{
    return "<plist version=\"1.0\"><array>" + QByteArray("<true/>").repeated(count) + "</array></plist>";
}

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
    const QByteArray valid = plist::toData(sample(), plist::Format::Binary);
    ASSERT_FALSE(valid.isEmpty());
    QByteArray wrongTable = valid;
    // Every offset past the objects, into the table itself.
    const qsizetype table = qsizetype(valid.right(8).toHex().toULongLong(nullptr, 16));
    wrongTable.replace(table, valid.size() - 32 - table, QByteArray(valid.size() - 32 - table, char(0x7f)));
    QByteArray tableOutside = valid;
    tableOutside[tableOutside.size() - 1] = char(0xff);
    QByteArray selfContaining = binaryList({arrayObject({0, 0}, 1)}, 0, 1);

    const struct
    {
        const char* name;
        QByteArray data;
        const char* why;
    } cases[] = {
        {"shared-reference chain", sharedChain(64), "shared"},
        {"circular reference", selfContaining, "circular"},
        {"1 000 000 nested arrays, binary", nestedBinary(1000000), "deep"},
        {"1 000 000 nested arrays, XML", nestedXml(1000000), "deep"},
        {"a million values, XML", manyValuesXml(1000000), "values"},
        {"truncated binary", valid.left(valid.size() / 2), "damaged"},
        {"offsets into the offset table", wrongTable, "damaged"},
        {"offset table outside the file", tableOutside, "damaged"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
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
    const QByteArray shared = binaryList({arrayObject({1, 1, 1}, 1), QByteArray("\x51x", 2)}, 0, 1);
    EXPECT_EQ(plist::fromData(shared).toList().size(), 3);
    for (auto fmt : {plist::Format::Xml, plist::Format::Binary}) {
        const QByteArray deepest = plist::toData(nestedList(512), fmt);
        ASSERT_FALSE(deepest.isEmpty());
        EXPECT_TRUE(isEqual(plist::fromData(deepest), nestedList(512)));
        EXPECT_TRUE(plist::toData(nestedList(513), fmt).isEmpty());
    }
}
