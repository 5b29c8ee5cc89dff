#include "Stroven/interface/MYDragController.h"

#include "Stroven/foundation/NSPasteboard_ext.h"
#include "platform/controllers/TreeNode.h"
#include "platform/documents/FilePanelEngine.h"

#include <gtest/gtest.h>

#include <memory>

using namespace stroven;
using platform::TreeNode;

namespace {

QVariant obj(QObject* o)
{
    return QVariant::fromValue(o);
}

// A list of named objects, each with an order number.
struct Objects
{
    std::vector<std::unique_ptr<QObject>> owned;
    QVariantList list;
    explicit Objects(int n, bool reversedOrder = false)
    {
        for (int i = 0; i < n; ++i) {
            auto o = std::make_unique<QObject>();
            o->setObjectName(QStringLiteral("o%1").arg(i));
            o->setProperty("orderid", reversedOrder ? n - i : i + 1);
            list.append(obj(o.get()));
            owned.push_back(std::move(o));
        }
    }
    QVariant operator[](int i) const { return list.at(i); }
};

struct FakeList : MYListView
{
    QWidget widget;
    QVariantList objects;
    QList<int> selectedRows;
    QList<const TreeNode*> nodes;
    bool enabled = true;
    bool local = true;
    QString retarget;

    QWidget* listWidget() override { return &widget; }
    bool isListEnabled() const override { return enabled; }
    bool localDragAndDrop() const override { return local; }
    QVariantList listSelectedObjects() const override
    {
        QVariantList out;
        for (int r : selectedRows)
            out.append(objects.at(r));
        return out;
    }
    int listSelectedRow() const override { return selectedRows.isEmpty() ? -1 : selectedRows.last(); }
    QVariant listObjectAtRow(qint64 row) const override
    {
        return row >= 0 && row < objects.size() ? objects.at(row) : QVariant();
    }
    QList<const TreeNode*> listSelectedNodes() const override { return nodes; }
    void setDropRow(int row, bool above) override
    {
        retarget = QStringLiteral("row %1 %2").arg(row).arg(above);
    }
    void setDropItem(const TreeNode*, qint64 index) override
    {
        retarget = QStringLiteral("item %1").arg(index);
    }
    void setDropIndex(qint64 index, bool before) override
    {
        retarget = QStringLiteral("index %1 %2").arg(index).arg(before);
    }
};

struct Recorder : MYDragController
{
    QStringList calls;
    QVariantList objects;
    QVariant node;
    qint64 index = 0;
    bool answer = true;
    QList<QUrl> added;

    static QString name(const QVariant& v)
    {
        QObject* o = v.value<QObject*>();
        return o ? o->objectName() : QStringLiteral("none");
    }
    bool moveObjectsToNodeAtIndex(const QVariantList& o, const QVariant& n, qint64 i) override
    {
        calls.append(QStringLiteral("move"));
        objects = o;
        node = n;
        index = i;
        return answer;
    }
    bool readObjectsFromPasteboardToNode(const platform::Pasteboard&, const QVariant& n) override
    {
        calls.append(QStringLiteral("readTo"));
        node = n;
        return answer;
    }
    bool readObjectsFromPasteboardAboveNode(const platform::Pasteboard&, const QVariant& n) override
    {
        calls.append(QStringLiteral("readAbove"));
        node = n;
        return answer;
    }
    void fileURLsAddedFromDialog(const QList<QUrl>& urls) override { added = urls; }
};

DraggingInfo fromView(FakeList& list)
{
    return DraggingInfo::make(&list.widget, nullptr, DragOperation::Every);
}

DraggingInfo foreign()
{
    QMimeData data;
    data.setText(QStringLiteral("dropped"));
    return DraggingInfo::make(nullptr, &data, DragOperation::Copy);
}

} // namespace

TEST(MYDragController, TableValidation)
{
    Objects o(6);
    struct Case
    {
        const char* what;
        bool own, enabled, local;
        int row;
        DropOperation op;
        int mask;
        QString retarget;
    };
    const QList<Case> cases = {
        {"own row", true, true, true, 2, DropOperation::Above, 0, {}},
        {"row below", true, true, true, 3, DropOperation::Above, 0, {}},
        {"two rows lower", true, true, true, 4, DropOperation::Above, 4, {}},
        {"on the own row, retargeted above it", true, true, true, 2, DropOperation::On, 0,
         QStringLiteral("row 2 1")},
        {"on a row, retargeted above it", true, true, true, 5, DropOperation::On, 4,
         QStringLiteral("row 5 1")},
        {"local off", true, true, false, 5, DropOperation::Above, 0, {}},
        {"disabled", false, false, true, 5, DropOperation::Above, 0, {}},
        {"foreign on a row", false, true, false, 1, DropOperation::On, 7, {}},
        {"foreign between rows", false, true, false, 0, DropOperation::Above, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeList list;
        list.objects = o.list;
        list.selectedRows = {0, 2};
        list.enabled = c.enabled;
        list.local = c.local;
        MYDragController controller;
        const DraggingInfo info = c.own ? fromView(list) : foreign();
        EXPECT_EQ(controller.tableViewValidateDropProposedRowProposedDropOperation(&list, info, c.row, c.op),
                  c.mask);
        EXPECT_EQ(list.retarget, c.retarget);
    }
}

TEST(MYDragController, TableAcceptance)
{
    Objects o(6);
    struct Case
    {
        const char* what;
        bool own;
        QList<int> selected;
        int row;
        DropOperation op;
        QString call, node;
        qint64 index;
    };
    const QList<Case> cases = {
        {"move two rows lower",
         true,
         {2},
         4,
         DropOperation::Above,
         QStringLiteral("move"),
         QStringLiteral("o3"),
         3},
        {"move to the top",
         true,
         {2},
         0,
         DropOperation::Above,
         QStringLiteral("move"),
         QStringLiteral("none"),
         -1},
        {"anchor moving too",
         true,
         {1, 2, 3},
         4,
         DropOperation::Above,
         QStringLiteral("move"),
         QStringLiteral("o0"),
         3},
        {"anchor and all above moving",
         true,
         {0, 1},
         2,
         DropOperation::Above,
         QStringLiteral("move"),
         QStringLiteral("none"),
         1},
        {"foreign between rows",
         false,
         {},
         2,
         DropOperation::Above,
         QStringLiteral("readAbove"),
         QStringLiteral("o1"),
         0},
        {"foreign at the top",
         false,
         {},
         0,
         DropOperation::Above,
         QStringLiteral("readAbove"),
         QStringLiteral("none"),
         0},
        {"foreign on a row",
         false,
         {},
         2,
         DropOperation::On,
         QStringLiteral("readTo"),
         QStringLiteral("o2"),
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeList list;
        list.objects = o.list;
        list.selectedRows = c.selected;
        Recorder controller;
        const DraggingInfo info = c.own ? fromView(list) : foreign();
        EXPECT_TRUE(controller.tableViewAcceptDropRowDropOperation(&list, info, c.row, c.op));
        EXPECT_EQ(controller.calls, QStringList{c.call});
        EXPECT_EQ(Recorder::name(controller.node), c.node);
        EXPECT_EQ(Recorder::name(controller.lastDropObject()), c.node);
        EXPECT_EQ(controller.lastDropRow(), c.row);
        EXPECT_EQ(controller.lastDropDestination(), &list.widget);
        EXPECT_EQ(controller.lastDropSource(), c.own ? &list.widget : nullptr);
        if (c.own) {
            EXPECT_EQ(controller.index, c.index);
            EXPECT_EQ(controller.objects, list.listSelectedObjects());
        }
    }
}

TEST(MYDragController, AcceptStepsEmptyTheInternalObjectsWhateverTheHookAnswers)
{
    Objects o(3);
    FakeList list;
    list.objects = o.list;
    list.selectedRows = {0};
    Recorder controller;
    controller.answer = false;
    platform::Pasteboard drag;
    ASSERT_TRUE(controller.tableViewWriteRowsWithIndexesToPasteboard(&list, {2, 0}, drag));
    EXPECT_EQ(NSPasteboard_ext::internalObjectForType(drag, dragDropControllerInternalPboardType),
              QVariant(QVariantList{o[0], o[2]}));
    const DraggingInfo info = DraggingInfo::make(&list.widget, drag.mimeData(), DragOperation::Every);
    // The copy in the dragging info is still this process's drag.
    EXPECT_EQ(NSPasteboard_ext::internalObjectForType(platform::Pasteboard(info.data.get()),
                                                      dragDropControllerInternalPboardType),
              QVariant(QVariantList{o[0], o[2]}));
    EXPECT_FALSE(controller.tableViewAcceptDropRowDropOperation(&list, info, 3, DropOperation::Above));
    EXPECT_TRUE(detail::internalDragAndDropObject().isEmpty());

    // The last table drop stays on record, a copy of what it carried.
    EXPECT_TRUE(controller.lastDragInfo().isValid());
    EXPECT_EQ(controller.lastDragInfo().source, &list.widget);
    EXPECT_EQ(controller.lastDragInfo().sourceOperationMask, DragOperation::Every);
    NSPasteboard_ext::setInternalObjectForType(drag, QVariant(1), QStringLiteral("ITEM_LIST"));
    EXPECT_FALSE(
        controller.collectionViewAcceptDropIndexDropOperation(&list, foreign(), 1, DropOperation::Above));
    EXPECT_TRUE(detail::internalDragAndDropObject().isEmpty());
    EXPECT_EQ(controller.lastDragInfo().source, &list.widget) << "collection drops leave it";
}

namespace {

// The first top-level item has 32 children; its fourth has one child.
struct Tree
{
    TreeNode root;
    TreeNode* top;
    Tree()
    {
        top = root.appendChild(QStringLiteral("top"));
        root.appendChild(QStringLiteral("second"));
        for (int i = 0; i < 32; ++i)
            top->appendChild(QStringLiteral("c%1").arg(i));
        top->childNodes().at(3)->appendChild(QStringLiteral("c3-0"));
    }
    const TreeNode* at(QList<int> path) const { return root.descendantNodeAtIndexPath(path); }
};

} // namespace

TEST(MYDragController, OutlineValidation)
{
    Tree t;
    struct Case
    {
        const char* what;
        bool own, local;
        QList<int> item; // empty: the root
        qint64 index;
        int mask;
        QString retarget;
    };
    const QList<Case> cases = {
        {"just before itself", true, true, {0}, 3, 0, {}},
        {"just after itself", true, true, {0}, 4, 0, {}},
        {"into itself", true, true, {0, 3}, -1, 0, {}},
        {"below itself", true, true, {0, 3, 0}, 0, 0, {}},
        {"0/3/ into 0/31/", true, true, {0, 31}, -1, 4, {}},
        {"elsewhere among siblings", true, true, {0}, 6, 4, QStringLiteral("item 6")},
        {"into the root", true, true, {}, 1, 4, QStringLiteral("item 1")},
        {"local off", true, false, {0}, 6, 0, {}},
        {"foreign onto an item", false, true, {1}, -1, 4, {}},
        {"foreign between items", false, true, {0}, 2, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeList list;
        list.nodes = {t.at({0, 3})};
        list.local = c.local;
        MYDragController controller;
        const TreeNode* item = c.item.isEmpty() ? nullptr : t.at(c.item);
        const DraggingInfo info = c.own ? fromView(list) : foreign();
        EXPECT_EQ(
            controller.outlineViewValidateDropProposedItemProposedChildIndex(&list, info, item, c.index),
            c.mask);
        EXPECT_EQ(list.retarget, c.retarget);
    }
    FakeList disabled;
    disabled.enabled = false;
    MYDragController controller;
    EXPECT_EQ(
        controller.outlineViewValidateDropProposedItemProposedChildIndex(&disabled, foreign(), t.at({1}), -1),
        0);
}

TEST(MYDragController, OutlineAndCollectionAcceptance)
{
    Tree t;
    Objects o(2);
    FakeList list;
    list.objects = o.list;
    list.selectedRows = {1};
    Recorder controller;
    ASSERT_TRUE(controller.outlineViewAcceptDropItemChildIndex(&list, fromView(list), t.at({0}), 5));
    EXPECT_EQ(controller.node, QVariant(QStringLiteral("top")));
    EXPECT_EQ(controller.index, 4);
    EXPECT_EQ(controller.objects, QVariantList{o[1]});
    ASSERT_TRUE(controller.outlineViewAcceptDropItemChildIndex(&list, fromView(list), t.at({0}), -1));
    EXPECT_EQ(controller.index, -2);
    ASSERT_TRUE(controller.outlineViewAcceptDropItemChildIndex(&list, foreign(), nullptr, 0));
    EXPECT_EQ(controller.calls.last(), QStringLiteral("readTo"));
    EXPECT_FALSE(controller.node.isValid());
    EXPECT_FALSE(controller.lastDropObject().isValid());
    EXPECT_FALSE(controller.lastDragInfo().isValid()) << "only table drops are recorded";

    // Collections: a drop on an item is refused, before one accepted with every operation.
    EXPECT_EQ(controller.collectionViewValidateDropProposedIndexDropOperation(&list, fromView(list), 1,
                                                                              DropOperation::On),
              0);
    EXPECT_EQ(controller.collectionViewValidateDropProposedIndexDropOperation(&list, fromView(list), 1,
                                                                              DropOperation::Above),
              7);
    EXPECT_EQ(list.retarget, QStringLiteral("index 1 1"));
    list.local = false;
    EXPECT_EQ(controller.collectionViewValidateDropProposedIndexDropOperation(&list, fromView(list), 1,
                                                                              DropOperation::Above),
              0);
    EXPECT_EQ(controller.collectionViewValidateDropProposedIndexDropOperation(&list, foreign(), 1,
                                                                              DropOperation::Above),
              7);
    ASSERT_TRUE(controller.collectionViewAcceptDropIndexDropOperation(&list, fromView(list), 2,
                                                                      DropOperation::Above));
    EXPECT_EQ(controller.index, 2);
    EXPECT_FALSE(controller.node.isValid());
    EXPECT_EQ(controller.lastDropRow(), 2);
}

TEST(MYDragController, InsertionRules)
{
    Objects o(5);
    const QVariantList moving{o[3], o[4]};
    struct Case
    {
        const char* what;
        bool after;
        QVariantList list, objects;
        QVariant node;
        QVariantList expected;
    };
    const QList<Case> cases = {
        {"after none", true, {o[0], o[1]}, moving, QVariant(), {o[3], o[4], o[0], o[1]}},
        {"after a missing node", true, {o[0], o[1]}, moving, o[2], {o[3], o[4], o[0], o[1]}},
        {"after a node", true, {o[0], o[1], o[2]}, moving, o[1], {o[0], o[1], o[3], o[4], o[2]}},
        {"into an empty list", true, {}, moving, o[1], moving},
        {"nothing to insert", true, {o[0]}, {}, o[0], {o[0]}},
        {"before a node", false, {o[0], o[1], o[2]}, moving, o[1], {o[0], o[3], o[4], o[1], o[2]}},
        {"before a missing node", false, {o[0], o[1]}, moving, o[2], {o[3], o[4], o[0], o[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QVariantList list = c.list;
        if (c.after)
            listInsertObjectAfter(list, c.objects, c.node);
        else
            listInsertObjectBefore(list, c.objects, c.node);
        EXPECT_EQ(list, c.expected);
    }
}

TEST(MYDragController, ReorderRecipeRenumbersOneToN)
{
    Objects o(5);
    // Given out of order: the sort puts them back by their numbers.
    const QVariantList all{o[4], o[2], o[0], o[3], o[1]};
    QVariantList list = listPrepareReorder(all, {o[1], o[2]}, QStringLiteral("orderid"));
    EXPECT_EQ(list, (QVariantList{o[0], o[3], o[4]}));
    listInsertObjectAfter(list, {o[1], o[2]}, o[4]);
    listStoreOrder(list, QStringLiteral("orderid"));
    QList<int> order;
    for (int i = 0; i < 5; ++i)
        order.append(o[i].value<QObject*>()->property("orderid").toInt());
    EXPECT_EQ(order, QList<int>({1, 4, 5, 2, 3}));
}

TEST(MYDragController, RecursiveOrderNumbersOnlyCollectionsOfTwoOrMore)
{
    Objects parents(2), lone(1), pair(2, true);
    lone[0].value<QObject*>()->setProperty("order", 9);
    parents[0].value<QObject*>()->setProperty("children", lone.list);
    parents[1].value<QObject*>()->setProperty("children", pair.list);
    for (const QVariant& p : pair.list)
        p.value<QObject*>()->setProperty("order", 7);
    listStoreOrderRecursive({parents[1], parents[0]}, QStringLiteral("order"), QStringLiteral("children"));
    EXPECT_EQ(parents[1].value<QObject*>()->property("order").toInt(), 1);
    EXPECT_EQ(parents[0].value<QObject*>()->property("order").toInt(), 2);
    EXPECT_EQ(lone[0].value<QObject*>()->property("order").toInt(), 9);
    EXPECT_EQ(pair[0].value<QObject*>()->property("order").toInt(), 1);
    EXPECT_EQ(pair[1].value<QObject*>()->property("order").toInt(), 2);
}

TEST(MYDragController, AddFileFromDialog)
{
    auto engine = std::make_unique<platform::FakeFilePanelEngine>();
    platform::FakeFilePanelEngine* panel = engine.get();
    platform::FilePanelEngine::setInstance(std::move(engine));
    panel->answerOpen({QStringLiteral("/tmp/a.txt")});
    Recorder controller;
    controller.setFileDialogCanChooseDirectories(true);
    controller.addFileFromDialog(nullptr);
    EXPECT_EQ(controller.added, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
    ASSERT_EQ(panel->openRequests().size(), 1);
    EXPECT_TRUE(panel->openRequests().first().directoriesOnly);
    controller.added.clear();
    controller.addFileFromDialog(nullptr);
    EXPECT_TRUE(controller.added.isEmpty()) << "Cancel calls nothing";
    EXPECT_EQ(controller.registeredServiceTypes(), controller.registeredDragTypes());
    EXPECT_TRUE(controller.registeredDragTypes().contains(dragDropControllerInternalPboardType));
    platform::FilePanelEngine::setInstance(nullptr);
}
