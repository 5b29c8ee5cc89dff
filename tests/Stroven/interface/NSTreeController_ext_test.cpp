#include "Stroven/interface/NSTreeController_ext.h"

#include "Stroven/interface/NSTreeNode_ext.h"
#include "platform/controllers/TreeController.h"

#include <gtest/gtest.h>

using namespace stroven::NSTreeController_ext;
using platform::TreeController;

namespace {

QVariant node(const QString& name, const QVariantList& kids = {})
{
    QVariantMap m{{QStringLiteral("name"), name}};
    if (!kids.isEmpty())
        m.insert(QStringLiteral("kids"), kids);
    return m;
}

QVariant leaf(const char* name)
{
    return node(QString::fromLatin1(name));
}

// a(x, b(x, y)), x, c
struct Tree
{
    TreeController c;
    Tree()
    {
        c.setChildrenKeyPath(QStringLiteral("kids"));
        c.setContent(
            {node(QStringLiteral("a"), {leaf("x"), node(QStringLiteral("b"), {leaf("x"), leaf("y")})}),
             leaf("x"), leaf("c")});
    }
};

QStringList namesOf(const QVariantList& objects)
{
    QStringList out;
    for (const QVariant& o : objects)
        out.append(o.toMap().value(QStringLiteral("name")).toString());
    return out;
}

} // namespace

TEST(NSTreeController_ext, SearchesTheTree)
{
    Tree t;
    struct Case
    {
        QVariantList objects;
        std::optional<QList<IndexPath>> expected;
    };
    const Case cases[] = {
        {{leaf("y")}, QList<IndexPath>{{0, 1, 1}}},
        {{leaf("x")}, QList<IndexPath>{{0, 0}, {0, 1, 0}, {1}}},
        // Two objects search a's children twice; equal paths are gathered once.
        {{leaf("x"), leaf("y")}, QList<IndexPath>{{0, 0}, {0, 1, 0}, {0, 1, 1}, {1}}},
        {{leaf("zz")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indexPathsOfObjects(&t.c, c.objects), c.expected);

    EXPECT_EQ(indexPathOfObject(&t.c, leaf("x")), (IndexPath{0, 0}));
    EXPECT_EQ(indexPathOfObject(&t.c, leaf("c")), (IndexPath{2}));
    EXPECT_EQ(indexPathOfObject(&t.c, leaf("zz")), std::nullopt);
    const QList<platform::TreeNode*> bNodes =
        t.c.arrangedRoot()->descendantNodeAtIndexPath({0, 1})->childNodes();
    EXPECT_EQ(indexPathOfObjectInNodes(&t.c, leaf("x"), bNodes), (IndexPath{0, 1, 0}));

    // Leaves only; the sub-trees' equal leaves are merged into one.
    EXPECT_EQ(namesOf(allObjects(&t.c)), (QStringList{QStringLiteral("x"), QStringLiteral("y"),
                                                      QStringLiteral("x"), QStringLiteral("c")}));
    EXPECT_EQ(namesOf(allObjectsInNodes(&t.c, bNodes)),
              (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(NSTreeController_ext, AncestorsLeaveOutTheRoot)
{
    Tree t;
    platform::TreeNode* y = t.c.arrangedRoot()->descendantNodeAtIndexPath({0, 1, 1});
    EXPECT_EQ(namesOf(stroven::NSTreeNode_ext::ancestorsAsRepresentedObjects(y)),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("y")}));
    EXPECT_TRUE(stroven::NSTreeNode_ext::ancestorsAsRepresentedObjects(t.c.arrangedRoot()).isEmpty());
}
