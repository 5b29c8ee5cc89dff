#include "platform/controllers/TreeControllerItemModel.h"

#include "platform/controllers/TreeController.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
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

QVariantList tree()
{
    return {node(QStringLiteral("a"), {node(QStringLiteral("a1")), node(QStringLiteral("a2"))}),
            node(QStringLiteral("b"), {node(QStringLiteral("b1"), {node(QStringLiteral("b11"))})})};
}

} // namespace

TEST(TreeControllerItemModel, RowsFollowTheNodesAndSelectionGoesBothWays)
{
    TreeController c;
    c.setChildrenKeyPath(QStringLiteral("kids"));
    c.setContent(tree());
    TreeControllerItemModel model(&c);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    TreeControllerItemModel::Column name;
    name.keyPath = QStringLiteral("name");
    model.setColumns({name});

    ASSERT_EQ(model.rowCount(), 2);
    const QModelIndex b = model.index(1, 0);
    const QModelIndex b11 = model.index(0, 0, model.index(0, 0, b));
    EXPECT_EQ(model.data(b11).toString(), QStringLiteral("b11"));
    EXPECT_EQ(model.parent(model.parent(b11)), b);
    EXPECT_EQ(model.nodeForIndex(b11)->indexPath(), (QList<int>{1, 0, 0}));
    EXPECT_EQ(model.indexForNode(model.nodeForIndex(b11)), b11);
    EXPECT_EQ(model.nodeForIndex(QModelIndex()), nullptr);
    EXPECT_EQ(model.data(b, TreeControllerItemModel::ObjectRole), c.content().at(1));

    QItemSelectionModel selection(&model);
    model.bindSelectionModel(&selection);
    selection.select(model.index(1, 0, model.index(0, 0)), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(c.selectionIndexPaths(), (QList<QList<int>>{{0, 1}}));
    c.setSelectionIndexPaths({{1, 0, 0}});
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().first(), b11);

    // Made again: the model resets and the kept selection is shown.
    c.setSelectionIndexPaths({{1, 0}});
    QVariantList more = tree();
    more.prepend(node(QStringLiteral("z")));
    c.setContent(more);
    EXPECT_EQ(model.rowCount(), 3);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(model.data(selection.selectedRows().first()).toString(), QStringLiteral("a1")) << "the same path";

    // A hook narrows an item's flags.
    model.setFlagsHook([](const TreeNode* n, int, Qt::ItemFlags f) {
        return n->indexPath().size() == 1 ? f & ~Qt::ItemIsSelectable : f;
    });
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsSelectable);
    EXPECT_TRUE(model.flags(model.index(0, 0, model.index(1, 0))) & Qt::ItemIsSelectable);
}
