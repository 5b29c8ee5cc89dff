#include "Stroven/foundation/NSUserDefaults_ext.h"
#include "Stroven/foundation/ValueArchive.h"

#include "platform/values/Values.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QSize>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

using namespace stroven;
using namespace stroven::NSUserDefaults_ext;

namespace {

struct Ordering
{
    QString key;
    bool ascending = true;
};

} // namespace

Q_DECLARE_METATYPE(Ordering)

namespace {

QVariantMap sample()
{
    return {
        {QStringLiteral("text"), QString::fromUtf8("caf\xc3\xa9 %@")},
        {QStringLiteral("int"), qint64(-42)},
        {QStringLiteral("big"), qulonglong(18446744073709551615ull)},
        {QStringLiteral("real"), 2.5},
        {QStringLiteral("flag"), true},
        {QStringLiteral("null"), QVariant::fromValue(nullptr)},
        {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC)},
        {QStringLiteral("data"), QByteArray("\0\x01\xff", 3)},
        {QStringLiteral("url"), QUrl(QStringLiteral("https://example.org/a%20b"))},
        {QStringLiteral("colour"), QColor(10, 20, 30, 40)},
        {QStringLiteral("list"), QVariantList{1, QStringLiteral("two"), QVariantList{}, QVariantMap{}}},
    };
}

} // namespace

TEST(NSUserDefaults_ext, ColoursAndObjectsRoundTripThroughTheDefaultsFile)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/d.plist");
    {
        platform::UserDefaults d(file);
        setColorForKey(d, QColor(255, 128, 0, 64), QStringLiteral("tint"));
        archiveObjectForKey(d, sample(), QStringLiteral("obj"));
        ASSERT_TRUE(d.synchronize());
    }
    platform::UserDefaults d(file);
    const QColor c = colorForKey(d, QStringLiteral("tint"));
    ASSERT_TRUE(c.isValid());
    EXPECT_EQ(c.rgba(), QColor(255, 128, 0, 64).rgba());
    const QVariant back = unarchiveObjectForKey(d, QStringLiteral("obj"));
    EXPECT_TRUE(platform::isEqual(back, sample())) << qPrintable(platform::description(back));
    const QVariantMap m = back.toMap();
    EXPECT_TRUE(platform::isNullObject(m.value(QStringLiteral("null"))));
    EXPECT_EQ(m.value(QStringLiteral("colour")).value<QColor>(), QColor(10, 20, 30, 40));
}

TEST(NSUserDefaults_ext, KeysWithoutArchiveDataGiveNil)
{
    QTemporaryDir dir;
    platform::UserDefaults d(dir.path() + QStringLiteral("/d.plist"));
    d.setObjectForKey(QStringLiteral("text"), QStringLiteral("s"));
    d.setObjectForKey(QByteArray("garbage"), QStringLiteral("g"));
    setColorForKey(d, QColor(Qt::red), QStringLiteral("c"));
    archiveObjectForKey(d, QStringLiteral("x"), QStringLiteral("o"));
    for (const char* key : {"missing", "s", "g"}) {
        EXPECT_FALSE(colorForKey(d, QString::fromLatin1(key)).isValid()) << key;
        EXPECT_FALSE(unarchiveObjectForKey(d, QString::fromLatin1(key)).isValid()) << key;
    }
    // Each pair reads only its own form.
    EXPECT_FALSE(unarchiveObjectForKey(d, QStringLiteral("c")).isValid());
    EXPECT_FALSE(colorForKey(d, QStringLiteral("o")).isValid());
}

TEST(NSUserDefaults_ext, DamagedArchivesGiveNilWithoutReadingPastTheData)
{
    const QByteArray good = ValueArchive::archivedData(sample());
    ASSERT_FALSE(good.isEmpty());
    for (qsizetype n = 0; n < good.size(); ++n)
        EXPECT_FALSE(ValueArchive::unarchive(good.left(n)).isValid()) << n;
    EXPECT_FALSE(ValueArchive::unarchive(good + 'n').isValid());
    // A list that claims four billion elements.
    EXPECT_FALSE(ValueArchive::unarchive(QByteArray("TSVK\x01l\xff\xff\xff\xff", 10)).isValid());
    // Nesting deeper than any real value.
    QByteArray deep("TSVK\x01");
    for (int i = 0; i < 100000; ++i)
        deep += QByteArray("l\0\0\0\x01", 5);
    deep += 'n';
    EXPECT_FALSE(ValueArchive::unarchive(deep).isValid());
    const QByteArray colour = ValueArchive::archivedColorData(QColor(1, 2, 3));
    EXPECT_FALSE(ValueArchive::unarchiveColor(colour.left(colour.size() - 1)).isValid());
}

TEST(NSUserDefaults_ext, RegisteredTypesArchiveAndOthersAreRefused)
{
    ValueArchive::registerType(
        QMetaType::fromType<Ordering>(), QStringLiteral("test.ordering"),
        [](const QVariant& v) {
            const auto o = v.value<Ordering>();
            return QVariant(QVariantList{o.key, o.ascending});
        },
        [](const QVariant& v) {
            const QVariantList l = v.toList();
            return QVariant::fromValue(Ordering{l.value(0).toString(), l.value(1).toBool()});
        });
    const QVariantList value{QVariant::fromValue(Ordering{QStringLiteral("end_date"), false})};
    const QVariant back = ValueArchive::unarchive(ValueArchive::archivedData(value));
    ASSERT_EQ(back.toList().size(), 1);
    const auto o = back.toList().first().value<Ordering>();
    EXPECT_EQ(o.key, QStringLiteral("end_date"));
    EXPECT_FALSE(o.ascending);

    QTemporaryDir dir;
    platform::UserDefaults d(dir.path() + QStringLiteral("/d.plist"));
    tessivar::test::LogCapture log;
    archiveObjectForKey(d, QVariantList{QSize(1, 2)}, QStringLiteral("k"));
    EXPECT_FALSE(d.objectForKey(QStringLiteral("k")).isValid());
    EXPECT_TRUE(log.contains(QStringLiteral("cannot archive")));
}
