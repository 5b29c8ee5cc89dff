#include "Stroven/foundation/NSMutableArray_ext.h"

#include "Stroven/foundation/MYNameValuePair.h"
#include "platform/plist/PropertyList.h"

#include <QTemporaryDir>
#include <QVariantMap>

#include <gtest/gtest.h>

using namespace stroven;
using namespace stroven::NSMutableArray_ext;

namespace {

QString S(const char* s)
{
    return QString::fromLatin1(s);
}

QVariant rec(const char* id, int n)
{
    return QVariantMap{{S("id"), S(id)}, {S("n"), n}};
}

} // namespace

TEST(NSMutableArray_ext, QueueAndStackSteps)
{
    QVariantList a;
    EXPECT_FALSE(shiftObject(a).isValid());
    EXPECT_FALSE(popObject(a).isValid());
    EXPECT_FALSE(pushObject(a, 1).isValid());
    EXPECT_EQ(pushObject(a, 2), QVariant(1));
    a.append(3);
    EXPECT_EQ(a, QVariantList({2, 1, 3}));
    EXPECT_EQ(shiftObject(a), QVariant(2));
    EXPECT_EQ(popObject(a), QVariant(3));
    removeFirstObject(a);
    removeFirstObject(a);
    EXPECT_TRUE(a.isEmpty());
}

TEST(NSMutableArray_ext, UniqueAndMergeByEquality)
{
    QVariantList a{1, 2};
    EXPECT_FALSE(addUniqueObject(a, QVariant()).isValid());
    EXPECT_EQ(addUniqueObject(a, 2.0).metaType().id(), QMetaType::Int); // the element already there
    EXPECT_EQ(addUniqueObject(a, 3), QVariant(3));
    EXPECT_EQ(a, QVariantList({1, 2, 3}));
    EXPECT_EQ(mergeObject(a, 2.0).metaType().id(), QMetaType::Int); // the element it replaced
    EXPECT_EQ(a.at(1).metaType().id(), QMetaType::Double);
    EXPECT_FALSE(addUniqueObjectsFromArray(a, QVariant()));
    EXPECT_FALSE(addUniqueObjectsFromArray(a, QVariantList{1, 3}));
    EXPECT_TRUE(addUniqueObjectsFromArray(a, QVariantList{1, 4}));
    EXPECT_FALSE(mergeObjectsFromArray(a, QVariantList{}));
    EXPECT_TRUE(mergeObjectsFromArray(a, QVariantList{4}));
    EXPECT_EQ(a.size(), 4);
}

TEST(NSMutableArray_ext, MatchingOnAKey)
{
    QVariantList a{rec("a", 1), rec("b", 2)};
    EXPECT_EQ(addUniqueObjectMatchingKey(a, rec("a", 9), S("id")), rec("a", 1));
    EXPECT_EQ(a.size(), 2);
    EXPECT_EQ(mergeObjectMatchingKey(a, rec("a", 9), S("id")), rec("a", 9));
    EXPECT_EQ(a.first(), rec("a", 9));
    // Without a value for the key nothing changes.
    EXPECT_FALSE(mergeObjectMatchingKey(a, QVariantMap{{S("n"), 1}}, S("id")).isValid());
    EXPECT_FALSE(addUniqueObjectMatchingKey(a, rec("c", 1), QString()).isValid());
    EXPECT_EQ(a.size(), 2);
    EXPECT_EQ(removeObjectMatchingKey(a, rec("b", 0), S("id")), rec("b", 2));
    EXPECT_FALSE(removeObjectMatchingKey(a, rec("b", 0), S("id")).isValid());
    EXPECT_TRUE(addUniqueObjectsFromArrayMatchingKey(a, QVariantList{rec("a", 0), rec("c", 3)}, S("id")));
    EXPECT_FALSE(addUniqueObjectsFromArrayMatchingKey(a, QVariantList{rec("a", 0)}, S("id")));
    EXPECT_FALSE(mergeObjectsFromArrayMatchingKey(a, QVariantList{QVariantMap{}}, S("id")));
    EXPECT_TRUE(mergeObjectsFromArrayMatchingKey(a, QVariantList{rec("d", 4)}, S("id")));
    EXPECT_EQ(a.size(), 3);

    // The very same object is not answered as a duplicate of itself.
    MYNameValuePair pair(S("k"), 1);
    const QVariant object = QVariant::fromValue(&pair);
    QVariantList objects{object};
    EXPECT_FALSE(addUniqueObjectMatchingKey(objects, object, S("name")).isValid());
    EXPECT_EQ(objects.size(), 1);
}

TEST(NSMutableArray_ext, MoveObjectAtIndexToIndex)
{
    QVariantList a{0, 1, 2};
    moveObjectAtIndexToIndex(a, 0, 2);
    EXPECT_EQ(a, QVariantList({1, 2, 0}));
    moveObjectAtIndexToIndex(a, 2, 0);
    EXPECT_EQ(a, QVariantList({0, 1, 2}));
    moveObjectAtIndexToIndex(a, 1, 1);
    moveObjectAtIndexToIndex(a, 7, 0);
    EXPECT_EQ(a, QVariantList({0, 1, 2}));
}

TEST(NSMutableArray_ext, PropertyListFiles)
{
    QTemporaryDir dir;
    const QString file = dir.path() + S("/a.plist");
    ASSERT_TRUE(platform::plist::write(QVariantList{1, S("x")}, file));
    EXPECT_EQ(arrayWithContentsOfFile(file), QVariant(QVariantList{1, S("x")}));
    EXPECT_EQ(arrayWithContentsOfURL(QUrl::fromLocalFile(file)).toList().size(), 2);
    EXPECT_FALSE(arrayWithContentsOfFile(dir.path() + S("/missing")).isValid());
    EXPECT_FALSE(arrayWithContentsOfURL(QUrl(S("https://example.org/a.plist"))).isValid());
}
