#include "Stroven/interface/MYTableView.h"

#include "Stroven/interface/ListViewSupport_p.h"

#include "Stroven/foundation/Bindings.h"
#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/interface/MYTableColumnMenu.h"
#include "Stroven/interface/NSTableView_ext.h"
#include "Stroven/services/MYApplicationDelegate.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/VirtualClock.h"
#include "platform/events/MenuValidation.h"
#include "platform/ipc/ApplicationService.h"
#include "support/LogCapture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QStyledItemDelegate>
#include <QTest>

#include <gtest/gtest.h>

using namespace stroven;
using platform::ArrayControllerItemModel;

namespace {

QVariant entry(int n)
{
    return QVariantMap{{QStringLiteral("name"), QStringLiteral("entry %1").arg(n)}, {QStringLiteral("n"), n}};
}

struct Source : MYDragController
{
    QVariantList removed;
    QColor colour;
    int removals = 0;
    bool ownMask = false;
    QVariantList serviced;
    bool removeObjects(const QVariantList& objects) override
    {
        removed = objects;
        ++removals;
        return true;
    }
    QColor tableViewBackgroundColorForRow(QWidget*, int) override { return colour; }
    bool answersDraggingSourceOperationMask() const override { return ownMask; }
    int draggingSourceOperationMaskForLocal(bool local) override
    {
        return local ? DragOperation::Copy : DragOperation::Link;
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
    QObject* lastSender = nullptr;
    Q_INVOKABLE void rowChosen(QObject* sender)
    {
        ++sent;
        lastSender = sender;
    }
};

struct Fixture
{
    platform::ArrayController controller;
    QWidget window;
    MYTableView* table = new MYTableView(&window);
    Source* source = new Source;
    Target target;
    platform::VirtualClock clock;

    explicit Fixture(int rows = 5)
    {
        QVariantList content;
        for (int i = 0; i < rows; ++i)
            content.append(entry(i));
        controller.setAvoidsEmptySelection(false);
        controller.setContent(content);
        controller.setSelectionIndexes({});
        table->bindContent(&controller, {{QStringLiteral("Name"), QStringLiteral("name")},
                                         {QStringLiteral("N"), QStringLiteral("n")}});
        table->setDataSource(source);
        table->setTarget(&target);
        table->setAction("rowChosen");
        table->setClock(&clock);
        window.resize(400, 300);
        table->setGeometry(0, 0, 400, 300);
    }
    QPoint rowPoint(int row) const { return table->visualRect(table->model()->index(row, 0)).center(); }
};

} // namespace

TEST(MYTableView, AutosaveNamesAreMadePerDocument)
{
    MYTableView table;
    table.setAutosaveName(QStringLiteral("Entries@docid"));
    EXPECT_EQ(table.autosaveName(), QStringLiteral("Entries@docid"));
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QStringLiteral("X1"));
    EXPECT_EQ(table.autosaveName(), QStringLiteral("Entries@X1"));
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QStringLiteral("X2"));
    EXPECT_EQ(table.autosaveName(), QStringLiteral("Entries@X1")) << "made once and kept";
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QVariant());
}

TEST(MYTableView, WakingRestoresAStoredRowHeightAboveZero)
{
    auto& defaults = platform::UserDefaults::standard();
    struct Case
    {
        const char* name;
        QVariant stored;
        bool taken;
    };
    const QList<Case> cases = {
        {"none", QVariant(), false}, {"zero", 0, false}, {"negative", -3, false}, {"stored", 31, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const int before = f.table->rowHeight();
        const QString name = QStringLiteral("T_") + QString::fromUtf8(c.name);
        f.table->setAutosaveName(name);
        defaults.setObjectForKey(c.stored, name + QStringLiteral("_row_height"));
        f.table->awakeFromNib();
        EXPECT_EQ(f.table->rowHeight(), c.taken ? 31 : before);
        EXPECT_TRUE(f.table->acceptDrops());
        EXPECT_TRUE(f.table->viewport()->acceptDrops()) << "drops arrive at the viewport";
    }
    // Without a data source waking does nothing at all.
    MYTableView bare;
    bare.setAutosaveName(QStringLiteral("T_stored"));
    const int before = bare.rowHeight();
    bare.awakeFromNib();
    EXPECT_EQ(bare.rowHeight(), before);
}

TEST(MYTableView, ChangeRowHeightStoresTheSendersTag)
{
    tessivar::test::LogCapture log;
    Fixture f;
    f.table->setAutosaveName(QStringLiteral("Heights"));
    QAction item;
    item.setProperty("tag", 0);
    f.table->changeRowHeight(&item);
    EXPECT_TRUE(log.contains(QStringLiteral("changeRowHeight is 0")));
    EXPECT_EQ(f.table->rowHeight(), 17);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("Heights_row_height")), 17);
    item.setProperty("tag", 40);
    f.table->changeRowHeight(&item);
    EXPECT_EQ(f.table->rowHeight(), 40);
    f.window.show();
    EXPECT_EQ(f.table->visualRect(f.table->model()->index(1, 0)).height(), 40);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey(QStringLiteral("Heights_row_height")), 40);
}

TEST(MYTableView, HeaderStateIsKeptUnderTheAutosaveName)
{
    {
        Fixture f;
        f.table->setAutosaveName(QStringLiteral("Cols"));
        f.table->setColumnHidden(1, true);
    }
    Fixture f;
    f.table->setAutosaveName(QStringLiteral("Cols"));
    f.table->awakeFromNib();
    EXPECT_TRUE(f.table->isColumnHidden(1));
}

TEST(MYTableView, ColumnsItemGetsTheMenuOfTheTableThatValidatedItLast)
{
    Fixture a, b;
    MYTableColumnMenu menuA, menuB;
    a.table->setColumnsMenu(&menuA);
    b.table->setColumnsMenu(&menuB);
    QMenu bar;
    QAction* columns = bar.addAction(QStringLiteral("Columns"));
    QAction* other = bar.addAction(QStringLiteral("Other"));
    other->setEnabled(false);
    columns->setEnabled(false);

    platform::MenuValidation::validate(&bar, a.table);
    EXPECT_TRUE(columns->isEnabled());
    EXPECT_EQ(columns->menu(), &menuA);
    EXPECT_FALSE(other->isEnabled()) << "other items keep their state";
    platform::MenuValidation::validate(&bar, b.table);
    EXPECT_EQ(columns->menu(), &menuB);

    // A table without a Columns menu leaves the item alone.
    Fixture c;
    columns->setMenu(static_cast<QMenu*>(nullptr));
    columns->setEnabled(false);
    platform::MenuValidation::validate(&bar, c.table);
    EXPECT_FALSE(columns->isEnabled());
    EXPECT_EQ(columns->menu(), nullptr);
}

TEST(MYTableView, RowBackgroundsFromTheDataSourceSkipSelectedRows)
{
    Fixture f;
    f.source->colour = QColor(200, 40, 40);
    f.controller.setSelectionIndex(0);
    f.window.show();
    const QImage shot = f.table->viewport()->grab().toImage();
    const QPoint selected = f.rowPoint(0), plain = f.rowPoint(1);
    // Near the right edge, where no text is drawn.
    EXPECT_NE(shot.pixelColor(360, selected.y()), f.source->colour);
    EXPECT_EQ(shot.pixelColor(360, plain.y()), f.source->colour);
    EXPECT_EQ(shot.pixelColor(0, plain.y()), QColor(Qt::white)) << "inset by one point";
}

TEST(MYTableView, SourceOperationMask)
{
    struct Case
    {
        const char* what;
        bool local, inside, sourceAnswers;
        int mask;
    };
    const QList<Case> cases = {
        {"local on, inside", true, true, false, 7},
        {"local off, inside", false, true, false, 0},
        {"local on, outside", true, false, false, 7},
        {"local off, outside", false, false, false, 7},
        {"the source answers, inside", false, true, true, 1},
        {"the source answers, outside", false, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.table->setLocalDragAndDrop(c.local);
        f.source->ownMask = c.sourceAnswers;
        EXPECT_EQ(f.table->draggingSourceOperationMaskForLocal(c.inside), c.mask);
    }
}

TEST(MYTableView, QtCarriesTheOutsideMaskAndListsInsideKeepTheirOwn)
{
    struct ActionsCase
    {
        int mask;
        Qt::DropActions actions;
        Qt::DropAction defaultAction;
    };
    const QList<ActionsCase> actions = {
        {DragOperation::Copy | DragOperation::Link, Qt::CopyAction | Qt::LinkAction, Qt::CopyAction},
        {DragOperation::Every, Qt::CopyAction | Qt::LinkAction | Qt::MoveAction, Qt::CopyAction},
        {DragOperation::Link | DragOperation::Generic, Qt::LinkAction | Qt::MoveAction, Qt::LinkAction},
        {DragOperation::Generic, Qt::MoveAction, Qt::MoveAction},
        {DragOperation::None, Qt::IgnoreAction, Qt::IgnoreAction},
    };
    for (const ActionsCase& c : actions) {
        SCOPED_TRACE(c.mask);
        const detail::ListDragActions a = detail::listDragActions(c.mask);
        EXPECT_EQ(a.actions, c.actions);
        EXPECT_EQ(a.defaultAction, c.defaultAction);
    }

    // Inside the program a list's drag is held to its local mask, not to what Qt carries.
    Fixture f;
    f.source->ownMask = true; // inside Copy, outside Link
    QWidget plain;
    EXPECT_EQ(detail::offeredMaskFor(f.table, Qt::LinkAction), DragOperation::Copy);
    EXPECT_EQ(detail::offeredMaskFor(f.table, Qt::CopyAction | Qt::LinkAction | Qt::MoveAction), DragOperation::Copy);
    EXPECT_EQ(detail::offeredMaskFor(&plain, Qt::LinkAction), DragOperation::Link);
    EXPECT_EQ(detail::offeredMaskFor(nullptr, Qt::CopyAction | Qt::MoveAction),
              DragOperation::Copy | DragOperation::Generic);
}

TEST(MYTableView, KeyboardSelectionSendsTheActionAfterADelayMouseSelectionAtOnce)
{
    Fixture f;
    f.window.show();
    f.controller.setSelectionIndex(0);
    f.table->selectNext(nullptr);
    EXPECT_EQ(f.controller.selectionIndex(), 1);
    EXPECT_EQ(f.target.sent, 0);
    f.clock.advance(0.09);
    EXPECT_EQ(f.target.sent, 0);
    f.clock.advance(0.02);
    EXPECT_EQ(f.target.sent, 1);
    EXPECT_EQ(f.target.lastSender, f.table);
    f.table->selectPrevious(nullptr);
    f.clock.advance(0.2);
    EXPECT_EQ(f.controller.selectionIndex(), 0);
    EXPECT_EQ(f.target.sent, 2);

    // A click selects and sends through the release only.
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {}, f.rowPoint(3));
    EXPECT_EQ(f.controller.selectionIndex(), 3);
    EXPECT_EQ(f.target.sent, 3);
    EXPECT_EQ(f.clock.pendingCount(), 0);
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {}, QPoint(200, 290));
    EXPECT_EQ(f.target.sent, 4) << "empty space sends the action too";

    f.table->selectNone(nullptr);
    EXPECT_TRUE(f.controller.selectedObjects().isEmpty());
    EXPECT_EQ(f.target.sent, 5);

    // Without a controller select next does nothing.
    MYTableView bare;
    bare.selectNext(nullptr);
}

TEST(MYTableView, SpaceTogglesThePanelOnlyWithAQuickLookController)
{
    platform::ipc::ApplicationService service(QStringLiteral("com.pelvaro.TessivarTableTest"));
    MYApplicationDelegate delegate(service);
    Fixture f;
    f.window.show();
    f.table->setFocus();
    QTest::keyClick(f.table, Qt::Key_Space);
    EXPECT_FALSE(platform::preview::PreviewPanel::exists() &&
                 platform::preview::PreviewPanel::shared()->isVisible());

    MYQuickLookController ql;
    f.table->setQuickLookController(&ql);
    QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
    QCoreApplication::sendEvent(f.table, &repeat);
    EXPECT_FALSE(platform::preview::PreviewPanel::exists() &&
                 platform::preview::PreviewPanel::shared()->isVisible());
    // The press leaves the selection alone; the release opens the panel.
    f.controller.setSelectionIndex(2);
    QTest::keyClick(f.table, Qt::Key_Space);
    EXPECT_EQ(f.controller.selectionIndex(), 2);
    ASSERT_TRUE(platform::preview::PreviewPanel::exists());
    EXPECT_TRUE(platform::preview::PreviewPanel::shared()->isVisible());
    QTest::keyClick(f.table, Qt::Key_Space);
    EXPECT_FALSE(platform::preview::PreviewPanel::shared()->isVisible());
}

TEST(MYTableView, PanelControlGoesToOneViewAtATime)
{
    Fixture a, b;
    MYQuickLookController qlA, qlB;
    auto* panel = platform::preview::PreviewPanel::shared();
    EXPECT_FALSE(a.table->acceptsPreviewPanelControl(panel)) << "no Quick Look controller";
    a.table->setQuickLookController(&qlA);
    b.table->setQuickLookController(&qlB);
    ASSERT_TRUE(a.table->acceptsPreviewPanelControl(panel));
    a.table->beginPreviewPanelControl(panel);
    EXPECT_EQ(_global_myqlpreview_owner_view, a.table);
    EXPECT_FALSE(b.table->acceptsPreviewPanelControl(panel));
    EXPECT_EQ(panel->dataSource(), &qlA);
    EXPECT_EQ(qlA.currentView(), a.table);

    // The binding carries the selection to the panel's items.
    a.controller.setSelectionIndexes({1, 3});
    EXPECT_EQ(qlA.content(), (QVariantList{entry(1), entry(3)}));

    // Freeing another table leaves the owner alone.
    {
        Fixture c;
    }
    EXPECT_EQ(_global_myqlpreview_owner_view, a.table);
    a.table->endPreviewPanelControl(panel);
    EXPECT_EQ(_global_myqlpreview_owner_view, nullptr);
    a.controller.setSelectionIndexes({0});
    EXPECT_EQ(qlA.content(), (QVariantList{entry(1), entry(3)})) << "unbound";
    EXPECT_TRUE(b.table->acceptsPreviewPanelControl(panel));
    b.table->beginPreviewPanelControl(panel);
    delete b.table;
    EXPECT_EQ(_global_myqlpreview_owner_view, nullptr);
}

TEST(MYTableView, ClickThroughOnAnInactiveWindowSelectsTheClickedRow)
{
    Fixture f;
    f.table->setAcceptFirstMouse(true);
    f.window.show();
    ASSERT_FALSE(f.window.isActiveWindow());
    f.controller.setSelectionIndexes({0, 1});
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, Qt::ShiftModifier, f.rowPoint(3));
    EXPECT_EQ(f.controller.selectionIndexes(), QList<int>{3});
    EXPECT_EQ(f.target.sent, 1);
    f.table->setAcceptFirstMouse(true);
    QTest::mouseClick(f.table->viewport(), Qt::LeftButton, {}, QPoint(200, 290));
    EXPECT_TRUE(f.controller.selectionIndexes().isEmpty()) << "no row under the click";
    EXPECT_EQ(f.target.sent, 2);
}

TEST(MYTableView, DragOffRemoval)
{
    struct Case
    {
        const char* what;
        int distance;
        bool otherDragHovers, removes;
    };
    const QList<Case> cases = {
        {"50 points out", 50, false, true},
        {"100 points away", 100, false, false},
        {"another source's drag", 50, true, false},
        {"inside the window", -20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.table->setMoveOffToRemove(true);
        f.window.show();
        f.controller.setSelectionIndexes({1, 2});
        detail::internal_drag_and_drop = c.otherDragHovers;
        const QRect frame = f.window.frameGeometry();
        const QPoint p(frame.right() + c.distance, frame.center().y());
        f.table->draggedImageMovedTo(p);
        EXPECT_EQ(f.table->isInRemovalBand(), c.removes);
        f.table->draggedImageEndedAt(p, 0);
        EXPECT_EQ(f.source->removals, c.removes ? 1 : 0);
        if (c.removes) {
            EXPECT_EQ(f.source->removed, (QVariantList{entry(1), entry(2)}));
        }
        detail::internal_drag_and_drop = false;
    }
    // The setting off: nothing.
    Fixture f;
    f.window.show();
    f.controller.setSelectionIndexes({1});
    const QPoint p(f.window.frameGeometry().right() + 50, f.window.frameGeometry().center().y());
    f.table->draggedImageMovedTo(p);
    f.table->draggedImageEndedAt(p, 0);
    EXPECT_EQ(f.source->removals, 0);
}

TEST(MYTableView, ServicesGoThroughTheDataSource)
{
    Fixture f;
    platform::Pasteboard pasteboard;
    const QString type = platform::PasteboardType::String;
    EXPECT_EQ(f.table->validRequestorForSendTypeReturnType(type, QString()), f.table);
    EXPECT_EQ(f.table->validRequestorForSendTypeReturnType(QStringLiteral("image/x-none"), type), nullptr);
    EXPECT_FALSE(f.table->writeSelectionToPasteboardTypes(pasteboard, {type})) << "nothing selected";
    f.controller.setSelectionIndex(4);
    EXPECT_FALSE(
        f.table->writeSelectionToPasteboardTypes(pasteboard, {QStringLiteral("image/x-none"), type}));
    EXPECT_TRUE(f.table->writeSelectionToPasteboardTypes(pasteboard, {type}));
    EXPECT_EQ(f.source->serviced, QVariantList{entry(4)});
}

TEST(MYTableView, DropTargetsFromThePointer)
{
    Fixture f;
    f.window.show();
    const QRect r1 = f.table->visualRect(f.table->model()->index(1, 0));
    EXPECT_EQ(f.table->dropTargetAt(QPoint(20, r1.center().y())), std::make_pair(1, DropOperation::On));
    EXPECT_EQ(f.table->dropTargetAt(QPoint(20, r1.top() + 1)), std::make_pair(1, DropOperation::Above));
    EXPECT_EQ(f.table->dropTargetAt(QPoint(20, r1.bottom())), std::make_pair(2, DropOperation::Above));
    EXPECT_EQ(f.table->dropTargetAt(QPoint(20, 280)), std::make_pair(5, DropOperation::Above));

    // Only drags that carry a registered type are taken; a disabled table takes none.
    f.table->awakeFromNib();
    struct Case
    {
        const char* what;
        const char* format;
        bool enabled, accepted;
    };
    const QList<Case> cases = {{"text", "text/plain;charset=utf-8", true, true},
                               {"an unregistered type", "image/x-tessivar-none", true, false},
                               {"text on a disabled table", "text/plain;charset=utf-8", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        f.table->setEnabled(c.enabled);
        QMimeData data;
        data.setData(QString::fromLatin1(c.format), "x");
        QDragEnterEvent enter(QPoint(20, r1.center().y()), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(f.table->viewport(), &enter);
        EXPECT_EQ(enter.isAccepted(), c.accepted);
        // Refused drags never announce that they left.
        EXPECT_EQ(detail::internal_drag_and_drop, c.accepted) << "the drag is not this table's";
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(f.table->viewport(), &leave);
        EXPECT_FALSE(detail::internal_drag_and_drop);
    }
}

TEST(NSTableView_ext, AnswersThroughTheContentBinding)
{
    QTreeView bare;
    EXPECT_EQ(NSTableView_ext::contentController(&bare), nullptr);
    EXPECT_TRUE(NSTableView_ext::selectedObjects(&bare).isEmpty());
    EXPECT_FALSE(NSTableView_ext::objectAtRow(&bare, 0).isValid());
    EXPECT_TRUE(NSTableView_ext::objectsAtRows(&bare, {0}).isEmpty());
    EXPECT_EQ(NSTableView_ext::rowOfObject(&bare, entry(0)), -1);
    NSTableView_ext::selectObject(&bare, entry(0));

    Fixture f;
    EXPECT_EQ(NSTableView_ext::contentController(f.table), &f.controller);
    EXPECT_EQ(NSTableView_ext::objectAtRow(f.table, 2), entry(2));
    EXPECT_FALSE(NSTableView_ext::objectAtRow(f.table, -1).isValid());
    EXPECT_FALSE(NSTableView_ext::objectAtRow(f.table, 5).isValid());
    EXPECT_EQ(NSTableView_ext::objectsAtRows(f.table, {3, 1, 9}), (QVariantList{entry(1), entry(3)}));
    EXPECT_EQ(NSTableView_ext::rowOfObject(f.table, entry(4)), 4);
    EXPECT_EQ(NSTableView_ext::rowOfObject(f.table, entry(7)), -1);
    NSTableView_ext::selectObject(f.table, entry(3));
    EXPECT_EQ(NSTableView_ext::selectedObjects(f.table), QVariantList{entry(3)});
    NSTableView_ext::selectObject(f.table, entry(8));
    EXPECT_EQ(NSTableView_ext::selectedObjects(f.table), QVariantList{entry(3)});

    EXPECT_EQ(NSTableView_ext::indexOfFirstVisibleColumn(f.table), 0);
    EXPECT_EQ(NSTableView_ext::indexOfLastVisibleColumn(f.table), 1);
    f.table->setColumnHidden(0, true);
    EXPECT_EQ(NSTableView_ext::indexOfFirstVisibleColumn(f.table), 1);
    f.table->setColumnHidden(1, true);
    EXPECT_EQ(NSTableView_ext::indexOfFirstVisibleColumn(f.table), 0);
    EXPECT_EQ(NSTableView_ext::indexOfLastVisibleColumn(f.table), 0);
}

TEST(MYTableView, CurrentRowHeightOnlyWhileARowIsDrawn)
{
    Fixture f;
    f.table->setRowHeight(23);
    EXPECT_EQ(MYTableView::currentTableRowHeight(), 0);
    double seen = -1;
    struct Peek : QStyledItemDelegate
    {
        MYTableView* table;
        double* seen;
        Peek(MYTableView* t, double* s) : QStyledItemDelegate(t), table(t), seen(s) {}
        void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override
        {
            *seen = MYTableView::currentTableRowHeight();
            QStyledItemDelegate::paint(p, o, i);
        }
        QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
        {
            return {50, table->rowHeight()};
        }
    };
    f.table->setItemDelegate(new Peek(f.table, &seen));
    f.window.show();
    (void)f.table->viewport()->grab();
    EXPECT_EQ(seen, 23);
    EXPECT_EQ(MYTableView::currentTableRowHeight(), 0);
}

TEST(MYTableView, ThePanelFollowsTheFocusedTable)
{
    Fixture a;
    MYTableView* second = new MYTableView(&a.window);
    Fixture other;
    second->bindContent(&other.controller, {{QStringLiteral("Name"), QStringLiteral("name")}});
    second->setGeometry(0, 150, 400, 150);
    MYQuickLookController qlA, qlB;
    a.table->setQuickLookController(&qlA);
    second->setQuickLookController(&qlB);
    a.controller.setSelectionIndex(1);
    other.controller.setSelectionIndex(3);
    a.window.show();
    QApplication::setActiveWindow(&a.window);
    a.table->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), a.table);

    auto* panel = platform::preview::PreviewPanel::shared();
    panel->show();
    EXPECT_EQ(panel->currentController(), a.table);
    EXPECT_EQ(_global_myqlpreview_owner_view, a.table);
    EXPECT_EQ(panel->currentPreviewItem(), entry(1));

    second->setFocus();
    EXPECT_EQ(panel->currentController(), second);
    EXPECT_EQ(_global_myqlpreview_owner_view, second);
    EXPECT_EQ(panel->currentPreviewItem(), entry(3));

    panel->hide();
    EXPECT_EQ(panel->currentController(), nullptr);
    EXPECT_EQ(_global_myqlpreview_owner_view, nullptr);
}

TEST(MYTableView, MenusShowingAreValidatedByTheFocusedTable)
{
    platform::MenuValidation::install();
    Fixture f;
    MYTableColumnMenu columns;
    columns.setTableView(f.table);
    f.table->setColumnsMenu(&columns);
    f.window.show();
    QApplication::setActiveWindow(&f.window);
    f.table->setFocus();
    QMenu bar;
    QAction* item = bar.addAction(QStringLiteral("Columns"));
    item->setEnabled(false);
    bar.popup(QPoint(10, 10));
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->menu(), &columns);
    bar.hide();
}

#include "MYTableView_test.moc"
