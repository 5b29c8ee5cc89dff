#include "Stroven/foundation/NSMutableDictionary_ext.h"

#include "platform/values/Values.h"

#include <QTemporaryDir>
#include <QVariantList>

#include <gtest/gtest.h>

using namespace stroven::NSMutableDictionary_ext;

namespace {

QString S(const char* s)
{
    return QString::fromLatin1(s);
}

QVariantMap M(std::initializer_list<std::pair<QString, QVariant>> v)
{
    return QVariantMap(v);
}

} // namespace

struct SetCase
{
    const char* label;
    QVariantMap start;
    QString path;
    QVariant value;
    QVariantMap expected;
};

TEST(NSMutableDictionary_ext, SetToPaths)
{
    const QVariant nil;
    const QVariantMap oneItem = M({{S("list"), QVariantList{M({{S("name"), S("first")}})}}});
    const QList<SetCase> cases = {
        {"plain key", {}, S("k"), 1, M({{S("k"), 1}})},
        {"plain key nil removes", M({{S("k"), 1}, {S("j"), 2}}), S("k"), nil, M({{S("j"), 2}})},
        {"brackets without a dot are a plain key", {}, S("list[0]"), 1, M({{S("list[0]"), 1}})},
        {"nested path", {}, S("a.b.c"), 1, M({{S("a"), M({{S("b"), M({{S("c"), 1}})}})}})},
        {"into an existing map", M({{S("a"), M({{S("x"), 0}})}}), S("a.b"), 1,
         M({{S("a"), M({{S("x"), 0}, {S("b"), 1}})}})},
        {"nil removes the last part", M({{S("a"), M({{S("b"), 1}, {S("c"), 2}})}}), S("a.b"), nil,
         M({{S("a"), M({{S("c"), 2}})}})},
        {"a text on the way becomes a map", M({{S("a"), S("text")}}), S("a.b"), 1,
         M({{S("a"), M({{S("b"), 1}})}})},
        {"new list", {}, S("list[0].name"), S("x"), M({{S("list"), QVariantList{M({{S("name"), S("x")}})}}})},
        {"existing element", oneItem, S("list[0].name"), S("x"),
         M({{S("list"), QVariantList{M({{S("name"), S("x")}})}}})},
        {"index past the end appends", oneItem, S("list[5].name"), S("x"),
         M({{S("list"), QVariantList{M({{S("name"), S("first")}}), M({{S("name"), S("x")}})}}})},
        {"new list ignores the index",
         {},
         S("list[3].v"),
         1,
         M({{S("list"), QVariantList{M({{S("v"), 1}})}}})},
        {"last bracket pair gives the index", M({{S("m"), QVariantList{M({}), M({})}}}), S("m[0][1].v"), 1,
         M({{S("m"), QVariantList{M({}), M({{S("v"), 1}})}}})},
        {"bracket step then nested",
         {},
         S("h[0].a.b"),
         2,
         M({{S("h"), QVariantList{M({{S("a"), M({{S("b"), 2}})}})}}})},
        {"last part keeps its brackets", {}, S("a.items[0]"), 1, M({{S("a"), M({{S("items[0]"), 1}})}})},
    };
    for (const SetCase& c : cases) {
        QVariantMap m = c.start;
        setTo(m, c.path, c.value);
        EXPECT_TRUE(platform::isEqual(m, c.expected))
            << c.label << "\n got " << qPrintable(platform::description(m)) << "\n want "
            << qPrintable(platform::description(c.expected));
    }
}

TEST(NSMutableDictionary_ext, MergeAndPropertyLists)
{
    QVariantMap m{{S("a"), 1}, {S("b"), 2}};
    mergeObjectsFromDictionary(m, {{S("b"), 3}, {S("c"), 4}});
    EXPECT_EQ(m, (QVariantMap{{S("a"), 1}, {S("b"), 3}, {S("c"), 4}}));

    using namespace stroven::NSDictionary_ext;
    EXPECT_EQ(get(M({{S("a"), M({{S("b"), 7}})}}), S("a.b")), QVariant(7));
    EXPECT_FALSE(arrayForKeyPath(m, S("zz")).isValid());
    EXPECT_EQ(arrayForKeyPath(m, S("a")), QVariant(QVariantList{1}));
    EXPECT_EQ(arrayForKeyPath(M({{S("l"), QVariantList{1, 2}}}), S("l")), QVariant(QVariantList{1, 2}));

    const QByteArray xml = plistData(m);
    ASSERT_FALSE(xml.isNull());
    EXPECT_TRUE(xml.contains("<plist"));
    EXPECT_TRUE(platform::isEqual(dictionaryWithPlistData(xml), m));
    EXPECT_TRUE(plistData(M({{S("bad"), QVariant::fromValue(nullptr)}})).isNull());
    EXPECT_FALSE(dictionaryWithPlistData(QByteArray("not a plist")).isValid());

    QTemporaryDir dir;
    QFile file(dir.path() + S("/d.plist"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    EXPECT_TRUE(
        platform::isEqual(stroven::NSMutableDictionary_ext::dictionaryWithPlistFile(file.fileName()), m));
    EXPECT_FALSE(dictionaryWithPlistFile(dir.path() + S("/missing.plist")).isValid());
}
