#include "Stroven/interface/MYOutlineView.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/interface/MYSourceListController.h"
#include "Stroven/interface/MYSourceListView.h"
#include "Stroven/interface/MYTableView.h"
#include "Stroven/interface/NSOutlineView_ext.h"
#include "Stroven/services/MYApplicationDelegate.h"
#include "platform/ipc/ApplicationService.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

platform::ArrayControllerItemModel::Column nameColumn(bool editable = false)
{
    platform::ArrayControllerItemModel::Column c;
    c.title = QStringLiteral("Name");
    c.keyPath = QStringLiteral("name");
    c.editable = editable;
    return c;
}

QVariant item(const QString& name, const QVariantList& children = {})
{
    QVariantMap m{{QStringLiteral("name"), name}};
    if (!children.isEmpty())
        m.insert(QStringLiteral("children"), children);
    return m;
}

QVariant a1() { return item(QStringLiteral("a1")); }
QVariant a2() { return item(QStringLiteral("a2")); }

struct Source : MYDragController
{
    QVariantList readOnto;
    bool readObjectsFromPasteboardToNode(const platform::Pasteboard&, const QVariant& node) override
    {
        readOnto.append(node);
        return true;
    }
    QVariantList removed;
    int removals = 0;
    QVariantList serviced;
    bool removeObjects(const QVariantList& objects) override
    {
        removed = objects;
        ++removals;
        return true;
    }
    bool writeObjectsToService(const QVariantList& objects, platform::Pasteboard&) override
    {
        serviced = objects;
        return true;
    }
};

struct Target : QObject
{
    Q_OBJECT
public:
    int sent = 0;
    Q_INVOKABLE void chosen(QObject*) { ++sent; }
};

template <typename View = MYOutlineView>
struct Fixture
{
    platform::TreeController controller;
    QWidget window;
    View* outline = new View(&window);
    Source source;
    Target target;

    Fixture()
    {
        controller.setChildrenKeyPath(QStringLiteral("children"));
        controller.setContent({item(QStringLiteral("Group A"), {a1(), a2()}),
                               item(QStringLiteral("Group B"), {item(QStringLiteral("b1"))})});
        outline->bindContent(&controller, {nameColumn(true)});
        outline->setDataSource(&source);
        outline->setTarget(&target);
        outline->setAction("chosen");
        window.resize(300, 240);
        outline->setGeometry(0, 0, 300, 240);
    }
    QModelIndex index(const QList<int>& path) const
    {
        QModelIndex i;
        for (int r : path)
            i = outline->model()->index(r, 0, i);
        return i;
    }
};

} // namespace

TEST(MYOutlineView, DragOffRemovesAtAnyDistanceButNotWhatATargetTook)
{
    struct Case
    {
        const char* what;
        int distance;
        int operation;
        bool otherDragHovers, removes;
    };
    const QList<Case> cases = {
        {"300 points away, no taker", 300, DragOperation::None, false, true},
        {"taken by a foreign target", 300, DragOperation::Copy, false, false},
        {"another source's drag hovers", 300, DragOperation::None, true, false},
        {"inside the window", -20, DragOperation::None, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.outline->setMoveOffToRemove(true);
        f.window.show();
        f.controller.setSelectionIndexPaths({{0, 0}, {0, 1}});
        detail::internal_drag_and_drop = c.otherDragHovers;
        const QRect frame = f.window.frameGeometry();
        const QPoint p(frame.right() + c.distance, frame.center().y());
        f.outline->draggedImageMovedTo(p);
        f.outline->draggedImageEndedAt(p, c.operation);
        EXPECT_EQ(f.source.removals, c.removes ? 1 : 0);
        if (c.removes) {
            EXPECT_EQ(f.source.removed, (QVariantList{a1(), a2()}));
        }
        detail::internal_drag_and_drop = false;
    }
    Fixture off;
    off.window.show();
    off.controller.setSelectionIndexPaths({{0, 0}});
    const QPoint p(off.window.frameGeometry().right() + 300, off.window.frameGeometry().center().y());
    off.outline->draggedImageMovedTo(p);
    off.outline->draggedImageEndedAt(p, DragOperation::None);
    EXPECT_EQ(off.source.removals, 0) << "the setting is off";
}

TEST(MYOutlineView, WakingAndServicesNeedADataSource)
{
    const QString type = platform::PasteboardType::String;
    platform::Pasteboard pasteboard;
    Fixture bare;
    bare.outline->setDataSource(nullptr);
    bare.outline->awakeFromNib();
    EXPECT_TRUE(bare.outline->registeredDropTypes().isEmpty());
    EXPECT_FALSE(bare.outline->acceptDrops());
    EXPECT_EQ(bare.outline->validRequestorForSendTypeReturnType(type, QString()), nullptr);
    bare.controller.setSelectionIndexPaths({{0, 0}});
    EXPECT_FALSE(bare.outline->writeSelectionToPasteboardTypes(pasteboard, {type}));

    Fixture f;
    f.outline->awakeFromNib();
    EXPECT_EQ(f.outline->registeredDropTypes(), f.source.registeredDragTypes());
    EXPECT_TRUE(f.outline->acceptDrops());
    EXPECT_EQ(f.outline->validRequestorForSendTypeReturnType(type, QString()), f.outline);
    EXPECT_FALSE(f.outline->writeSelectionToPasteboardTypes(pasteboard, {type})) << "nothing selected";
    f.controller.setSelectionIndexPaths({{0, 1}});
    EXPECT_FALSE(f.outline->writeSelectionToPasteboardTypes(pasteboard, {QStringLiteral("image/x-none")}));
    EXPECT_TRUE(f.outline->writeSelectionToPasteboardTypes(pasteboard, {type}));
    EXPECT_EQ(f.source.serviced, QVariantList{a2()});
}

TEST(MYOutlineView, ContentBindingGivesControllerNodesAndPanelControl)
{
    auto* panel = platform::preview::PreviewPanel::shared();
    MYQuickLookController ql;
    MYOutlineView unbound;
    unbound.setQuickLookController(&ql);
    EXPECT_EQ(NSOutlineView_ext::treeController(&unbound), nullptr);
    EXPECT_TRUE(NSOutlineView_ext::selectedNodes(&unbound).isEmpty());
    ASSERT_TRUE(unbound.acceptsPreviewPanelControl(panel));
    unbound.beginPreviewPanelControl(panel);
    EXPECT_EQ(_global_myqlpreview_owner_view, nullptr) << "control does not begin";

    Fixture f;
    EXPECT_EQ(NSOutlineView_ext::treeController(f.outline), &f.controller);
    f.controller.setSelectionIndexPaths({{1, 0}});
    ASSERT_EQ(NSOutlineView_ext::selectedNodes(f.outline).size(), 1);
    EXPECT_EQ(NSOutlineView_ext::selectedNodes(f.outline).first()->indexPath(), (QList<int>{1, 0}));
    EXPECT_TRUE(f.outline->selectionModel()->isSelected(f.index({1, 0})));

    f.outline->setQuickLookController(&ql);
    f.outline->beginPreviewPanelControl(panel);
    EXPECT_EQ(_global_myqlpreview_owner_view, f.outline);
    EXPECT_EQ(ql.content(), QVariantList{item(QStringLiteral("b1"))});
    f.controller.setSelectionIndexPaths({{0, 0}});
    EXPECT_EQ(ql.content(), QVariantList{a1()}) << "bound to the selection";
    {
        MYOutlineView other;
    }
    EXPECT_EQ(_global_myqlpreview_owner_view, f.outline) << "freeing another view leaves the owner";
    f.outline->endPreviewPanelControl(panel);
    EXPECT_EQ(_global_myqlpreview_owner_view, nullptr);
    f.outline->beginPreviewPanelControl(panel);
    delete f.outline;
    EXPECT_EQ(_global_myqlpreview_owner_view, nullptr);
}

TEST(MYOutlineView, ExpandAllItemsOpensEveryLevel)
{
    Fixture f;
    f.controller.setContent({item(QStringLiteral("A"), {item(QStringLiteral("B"), {item(QStringLiteral("C"))})})});
    f.window.show();
    EXPECT_FALSE(f.outline->isExpanded(f.index({0})));
    f.outline->expandAllItems(nullptr);
    EXPECT_TRUE(f.outline->isExpanded(f.index({0})));
    EXPECT_TRUE(f.outline->isExpanded(f.index({0, 0})));
    EXPECT_TRUE(f.outline->visualRect(f.index({0, 0, 0})).isValid());
}

TEST(MYOutlineView, SpaceOnKeyDownAutosaveNamesAndSelectNone)
{
    platform::ipc::ApplicationService service(QStringLiteral("com.pelvaro.TessivarOutlineTest"));
    MYApplicationDelegate delegate(service);
    Fixture f;
    f.window.show();
    f.outline->setFocus();
    f.controller.setSelectionIndexPaths({{0, 0}});
    QTest::keyPress(f.outline, Qt::Key_Space);
    EXPECT_FALSE(platform::preview::PreviewPanel::exists() && platform::preview::PreviewPanel::shared()->isVisible())
        << "without a Quick Look controller the key is the view's";

    MYQuickLookController ql;
    f.outline->setQuickLookController(&ql);
    QTest::keyPress(f.outline, Qt::Key_Space);
    ASSERT_TRUE(platform::preview::PreviewPanel::exists());
    EXPECT_TRUE(platform::preview::PreviewPanel::shared()->isVisible()) << "on the press, not the release";
    QTest::keyPress(f.outline, Qt::Key_Space);
    EXPECT_FALSE(platform::preview::PreviewPanel::shared()->isVisible());

    f.outline->selectNone(nullptr);
    EXPECT_TRUE(f.controller.selectionIndexPaths().isEmpty());
    EXPECT_EQ(f.target.sent, 1) << "sent at once";

    f.outline->setAutosaveName(QStringLiteral("Tags@docid"));
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QStringLiteral("J7"));
    EXPECT_EQ(f.outline->autosaveName(), QStringLiteral("Tags@J7"));
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QVariant());
}

TEST(MYOutlineView, ADragFromTheOutlineIsValidatedByPathAndAccepted)
{
    struct Mover : Source
    {
        QVariant node;
        qint64 index = 0;
        int moves = 0;
        bool moveObjectsToNodeAtIndex(const QVariantList&, const QVariant& n, qint64 i) override
        {
            node = n;
            index = i;
            ++moves;
            return true;
        }
    };
    Fixture f;
    Mover mover;
    f.outline->setDataSource(&mover);
    f.outline->setLocalDragAndDrop(true);
    f.controller.setSelectionIndexPaths({{0, 0}});
    const DraggingInfo info = DraggingInfo::make(f.outline, nullptr, DragOperation::Every);
    const platform::TreeNode* groupB = f.controller.arrangedRoot()->descendantNodeAtIndexPath({1});
    const platform::TreeNode* groupA = f.controller.arrangedRoot()->descendantNodeAtIndexPath({0});
    EXPECT_EQ(mover.outlineViewValidateDropProposedItemProposedChildIndex(f.outline, info, groupA, 1), 0)
        << "right after itself";
    EXPECT_EQ(mover.outlineViewValidateDropProposedItemProposedChildIndex(f.outline, info, groupB, 1), 4);
    EXPECT_TRUE(mover.outlineViewAcceptDropItemChildIndex(f.outline, info, groupB, 1));
    EXPECT_EQ(mover.node, f.controller.content().at(1));
    EXPECT_EQ(mover.index, 0);
}

TEST(MYOutlineView, AForeignDropIsTakenOntoAnItemOnly)
{
    Fixture f;
    f.outline->awakeFromNib();
    f.window.show();
    const QRect groupB = f.outline->visualRect(f.index({1}));
    struct Case
    {
        const char* what;
        QPoint at;
        bool taken;
    };
    const QList<Case> cases = {{"onto an item", groupB.center(), true},
                               {"between items", QPoint(groupB.center().x(), groupB.top() + 1), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.source.readOnto.clear();
        QMimeData data;
        data.setText(QStringLiteral("from elsewhere"));
        QDragEnterEvent enter(c.at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.outline->viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        EXPECT_TRUE(detail::internal_drag_and_drop) << "a foreign drag hovers";
        QDragMoveEvent move(c.at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.outline->viewport(), &move);
        EXPECT_EQ(move.isAccepted(), c.taken);
        if (!c.taken) {
            QDragLeaveEvent leave;
            QCoreApplication::sendEvent(f.outline->viewport(), &leave);
            EXPECT_TRUE(f.source.readOnto.isEmpty());
            continue;
        }
        QDropEvent drop(QPointF(c.at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.outline->viewport(), &drop);
        ASSERT_EQ(f.source.readOnto.size(), 1);
        EXPECT_EQ(f.source.readOnto.first(), f.controller.content().at(1));
    }
    EXPECT_FALSE(detail::internal_drag_and_drop) << "the refused drag left";
}

TEST(MYSourceListView, TopLevelItemsAreGroupRows)
{
    Fixture<MYSourceListView> f;
    MYSourceListController controller;
    f.outline->setDataSource(&controller);
    f.outline->setDelegate(&controller);
    f.outline->expandAll();
    f.window.show();
    const QModelIndex group = f.index({0}), child = f.index({0, 1});
    EXPECT_EQ(f.outline->levelForItem(f.outline->itemModel()->nodeForIndex(group)), 0);
    EXPECT_FALSE(f.outline->model()->flags(group) & Qt::ItemIsSelectable);
    EXPECT_FALSE(f.outline->model()->flags(group) & Qt::ItemIsEditable);
    EXPECT_TRUE(f.outline->model()->flags(child) & Qt::ItemIsSelectable);
    EXPECT_TRUE(f.outline->model()->flags(child) & Qt::ItemIsEditable);
    EXPECT_TRUE(f.outline->isFirstColumnSpanned(0, QModelIndex()));
    EXPECT_FALSE(f.outline->isFirstColumnSpanned(0, group));

    QTest::mouseClick(f.outline->viewport(), Qt::LeftButton, {}, f.outline->visualRect(group).center());
    EXPECT_TRUE(f.controller.selectionIndexPaths().isEmpty()) << "a group row cannot be selected";
    QTest::mouseClick(f.outline->viewport(), Qt::LeftButton, {}, f.outline->visualRect(child).center());
    EXPECT_EQ(f.controller.selectionIndexPaths(), (QList<QList<int>>{{0, 1}}));

    f.window.grab().save(QStringLiteral("/tmp/views-sourcelist.png"));
}

#include "MYOutlineView_test.moc"
