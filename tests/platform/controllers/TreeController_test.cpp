#include "platform/controllers/TreeController.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QVariant node(const QString& name, const QVariantList& kids = {})
{
    QVariantMap m{{QStringLiteral("name"), name}};
    if (!kids.isEmpty())
        m.insert(QStringLiteral("kids"), kids);
    return m;
}

} // namespace

TEST(TreeController, BuildsNodesWithPathsParentsAndSelection)
{
    TreeController c;
    c.setChildrenKeyPath(QStringLiteral("kids"));
    c.setContent({node(QStringLiteral("a"), {node(QStringLiteral("a1")), node(QStringLiteral("a2"))}),
                  node(QStringLiteral("b"))});
    TreeNode* root = c.arrangedRoot();
    EXPECT_FALSE(root->representedObject().isValid());
    ASSERT_EQ(root->childNodes().size(), 2);
    TreeNode* a2 = root->descendantNodeAtIndexPath({0, 1});
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(a2->representedObject().toMap().value(QStringLiteral("name")), QStringLiteral("a2"));
    EXPECT_EQ(a2->indexPath(), (QList<int>{0, 1}));
    EXPECT_EQ(a2->parentNode()->parentNode(), root);
    EXPECT_TRUE(a2->isLeaf());
    EXPECT_FALSE(root->childNodes().first()->isLeaf());
    EXPECT_EQ(root->descendantNodeAtIndexPath({1, 0}), nullptr);

    c.setSelectionIndexPaths({{0, 1}, {5}, {0, 1}});
    EXPECT_EQ(c.selectionIndexPaths(), (QList<QList<int>>{{0, 1}}));
    EXPECT_EQ(c.selectedObjects().size(), 1);
    // A new content drops the paths that no longer name a node.
    c.setContent({node(QStringLiteral("x"))});
    EXPECT_TRUE(c.selectionIndexPaths().isEmpty());
}
