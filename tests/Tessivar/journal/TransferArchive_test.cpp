#include "Tessivar/journal/TransferArchive_p.h"

#include "platform/plist/PropertyList.h"

#include <QFile>

#include <gtest/gtest.h>

using tessivar::detail::archivedRecords;
using tessivar::detail::unarchiveRecords;

namespace {

QVariantMap record(std::initializer_list<std::pair<const char*, QString>> values)
{
    QVariantMap map;
    for (const auto& [key, value] : values)
        map.insert(QString::fromUtf8(key), value);
    return map;
}

// A keyed archive written by hand (references as plain integers, which read as UIDs do).
QByteArray archive(const QVariantList& objects, const QVariant& root = qint64(1))
{
    const QVariantMap top{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                          {QStringLiteral("$version"), qint64(100000)},
                          {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), root}}},
                          {QStringLiteral("$objects"), objects}};
    return platform::plist::toData(top, platform::plist::Format::Binary);
}

QVariantMap classObject(const QString& name)
{
    return {{QStringLiteral("$classname"), name},
            {QStringLiteral("$classes"), QVariantList{name, QStringLiteral("NSObject")}}};
}

QVariantMap instance(qint64 classRef, const QVariantList& objects, const QVariant& keys = {})
{
    QVariantMap map{{QStringLiteral("$class"), classRef}, {QStringLiteral("NS.objects"), objects}};
    if (keys.isValid())
        map.insert(QStringLiteral("NS.keys"), keys);
    return map;
}

} // namespace

TEST(TransferArchive, RecordsRoundTripThroughTheBinaryKeyedArchive)
{
    QList<QVariantMap> records;
    records << record({{"title", QStringLiteral("Report ■ notes — für März")},
                       {"appid", QStringLiteral("org.gnome.TextEditor")},
                       {"url", QStringLiteral("file://localhost/home/u/Report%20notes.txt")},
                       {"comments", QString()}});
    // Enough distinct texts for two-byte object references and long length markers.
    for (int i = 0; i < 300; ++i)
        records << record({{"title", QStringLiteral("Entry number %1 with a long title").arg(i)}});
    QVariantMap withNumber = record({{"title", QStringLiteral("only texts are kept")}});
    withNumber.insert(QStringLiteral("count"), 7);
    records << withNumber;

    const QByteArray data = archivedRecords(records);
    ASSERT_TRUE(data.startsWith("bplist00"));

    const auto back = unarchiveRecords(data);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), records.size());
    EXPECT_EQ(back->first(), records.first());
    EXPECT_EQ(back->at(150), records.at(150));
    EXPECT_EQ(back->last(), record({{"title", QStringLiteral("only texts are kept")}}));
    EXPECT_EQ(unarchiveRecords(archivedRecords({})), QList<QVariantMap>{});
}

TEST(TransferArchive, WrittenArchiveHasTheKeyedArchiveShape)
{
    const QByteArray data = archivedRecords({record({{"title", QStringLiteral("One")}})});
    const QVariantMap top = platform::plist::fromData(data).toMap();

    EXPECT_EQ(top.value(QStringLiteral("$archiver")), QStringLiteral("NSKeyedArchiver"));
    EXPECT_EQ(top.value(QStringLiteral("$version")).toLongLong(), 100000);
    const QVariantList objects = top.value(QStringLiteral("$objects")).toList();
    ASSERT_FALSE(objects.isEmpty());
    EXPECT_EQ(objects.first(), QStringLiteral("$null"));

    const QVariantMap root =
        objects.value(top.value(QStringLiteral("$top")).toMap().value(QStringLiteral("root")).toInt())
            .toMap();
    const QVariantMap rootClass = objects.value(root.value(QStringLiteral("$class")).toInt()).toMap();
    EXPECT_EQ(rootClass.value(QStringLiteral("$classname")), QStringLiteral("NSArray"));
    const QVariantList elements = root.value(QStringLiteral("NS.objects")).toList();
    ASSERT_EQ(elements.size(), 1);
    const QVariantMap dict = objects.value(elements.first().toInt()).toMap();
    EXPECT_EQ(objects.value(dict.value(QStringLiteral("$class")).toInt())
                  .toMap()
                  .value(QStringLiteral("$classname")),
              QStringLiteral("NSDictionary"));
    EXPECT_EQ(objects.value(dict.value(QStringLiteral("NS.keys")).toList().value(0).toInt()),
              QStringLiteral("title"));
    EXPECT_EQ(objects.value(dict.value(QStringLiteral("NS.objects")).toList().value(0).toInt()),
              QStringLiteral("One"));
}

TEST(TransferArchive, ReadsAnArchiveOfAnotherWriter)
{
    QFile file(QStringLiteral(TESSIVAR_FIXTURES "/links/quatrel-transfer.bplist"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));

    const auto records = unarchiveRecords(file.readAll());
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2);
    // The $null thumbnail is left out.
    EXPECT_EQ(records->at(0), record({{"title", QStringLiteral("Quarterly report ■ draft")},
                                      {"appid", QStringLiteral("org.example.NoSuchApp")},
                                      {"url", QStringLiteral("https://example.com/report?id=7")},
                                      {"comments", QStringLiteral("Zwischenstand für März")}}));
    EXPECT_EQ(records->at(1), record({{"title", QStringLiteral("Second item")},
                                      {"url", QStringLiteral("file:///tmp/second%20item.txt")}}));
}

TEST(TransferArchive, AnythingButPlainArraysDictionariesAndStringsDoesNotUnarchive)
{
    const QString title = QStringLiteral("title");
    // $objects: 0 $null, 1 root, 2 dict, 3 "title", 4 value, 5 NSArray, 6 NSDictionary, 7 other class.
    const auto objects = [&](const QVariant& root, const QVariant& dict, const QVariant& value) {
        return QVariantList{QStringLiteral("$null"),
                            root,
                            dict,
                            title,
                            value,
                            classObject(QStringLiteral("NSArray")),
                            classObject(QStringLiteral("NSDictionary")),
                            classObject(QStringLiteral("NSURL"))};
    };
    const QVariant goodRoot = instance(5, {qint64(2)});
    const QVariant goodDict = instance(6, {qint64(4)}, QVariantList{qint64(3)});
    const QVariant url = QVariantMap{{QStringLiteral("$class"), qint64(7)},
                                     {QStringLiteral("NS.relative"), QStringLiteral("file:///etc/passwd")}};
    ASSERT_EQ(unarchiveRecords(archive(objects(goodRoot, goodDict, QStringLiteral("x")))),
              QList<QVariantMap>{record({{"title", QStringLiteral("x")}})});

    struct Case
    {
        const char* what;
        QByteArray data;
    };
    QVariantMap otherArchiver =
        platform::plist::fromData(archive(objects(goodRoot, goodDict, QStringLiteral("x")))).toMap();
    otherArchiver.insert(QStringLiteral("$archiver"), QStringLiteral("SomethingElse"));
    const Case cases[] = {
        {"no property list", QByteArray("not a plist")},
        {"another archiver", platform::plist::toData(otherArchiver, platform::plist::Format::Binary)},
        {"a value of another class", archive(objects(goodRoot, goodDict, url))},
        {"a root of another class",
         archive(objects(instance(7, {qint64(2)}), goodDict, QStringLiteral("x")))},
        {"a root that is a text", archive(objects(goodRoot, goodDict, QStringLiteral("x")), qint64(3))},
        {"an element that is no dictionary",
         archive(objects(instance(5, {qint64(3)}), goodDict, QStringLiteral("x")))},
        {"a reference out of range",
         archive(objects(instance(5, {qint64(99)}), goodDict, QStringLiteral("x")))},
        {"a root reference out of range",
         archive(objects(goodRoot, goodDict, QStringLiteral("x")), qint64(-1))},
        {"keys and values of different counts",
         archive(objects(goodRoot, instance(6, {qint64(4), qint64(4)}, QVariantList{qint64(3)}),
                         QStringLiteral("x")))},
        {"a key that is no text",
         archive(objects(goodRoot, instance(6, {qint64(4)}, QVariantList{qint64(1)}), QStringLiteral("x")))},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(unarchiveRecords(c.data)) << c.what;
}

TEST(TransferArchive, ValuesOfOtherPlainClassesAndNullAreSkipped)
{
    // "title" holds an array, "url" the null object: the record stays, without either.
    const QVariantList objects{QStringLiteral("$null"),
                               instance(5, {qint64(2)}),
                               instance(6, {qint64(4), qint64(0)}, QVariantList{qint64(3), qint64(7)}),
                               QStringLiteral("title"),
                               instance(5, {qint64(3)}),
                               classObject(QStringLiteral("NSArray")),
                               classObject(QStringLiteral("NSDictionary")),
                               QStringLiteral("url")};
    EXPECT_EQ(unarchiveRecords(archive(objects)), QList<QVariantMap>{QVariantMap{}});
}
