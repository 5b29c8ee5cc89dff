#include "Stroven/interface/MYCollectionView.h"

#include "Stroven/interface/MYBrowser.h"
#include "Stroven/interface/MYOutlineView.h"
#include "Stroven/interface/MYTableView.h"
#include "Stroven/services/MYApplicationDelegate.h"
#include "platform/ipc/ApplicationService.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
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

QVariant entry(int n)
{
    return QVariantMap{{QStringLiteral("name"), QStringLiteral("item %1").arg(n)}, {QStringLiteral("n"), n}};
}

struct Source : MYDragController
{
    QVariantList removed;
    int removals = 0;
    int reads = 0;
    bool removeObjects(const QVariantList& objects) override
    {
        removed = objects;
        ++removals;
        return true;
    }
    bool readObjectsFromPasteboardToNode(const platform::Pasteboard&, const QVariant&) override
    {
        ++reads;
        return true;
    }
};

struct Receiver : QObject
{
    Q_OBJECT
public:
    QList<QPointer<QWidget>> got;
    Q_INVOKABLE void open(QObject* item) { got.append(qobject_cast<QWidget*>(item)); }
};

struct Fixture
{
    platform::ArrayController controller;
    QWidget window;
    MYCollectionView* view = new MYCollectionView(&window);
    Source source;
    QPushButton proxy;
    Receiver receiver;

    explicit Fixture(int items = 6)
    {
        QVariantList content;
        for (int i = 0; i < items; ++i)
            content.append(entry(i));
        controller.setAvoidsEmptySelection(false);
        controller.setContent(content);
        controller.setSelectionIndexes({});
        view->bindContent(&controller, QStringLiteral("name"));
        view->setDataSource(&source);
        view->setActionProxy(&proxy);
        MYCollectionView::setProxyTargetAction(&proxy, &receiver, "open");
        view->awakeFromNib();
        window.resize(360, 240);
        view->setGeometry(0, 0, 360, 240);
    }
    QPoint itemPoint(int i) const { return view->visualRect(view->model()->index(i, 0)).center(); }
    void doubleClick(int i)
    {
        const QPoint at = itemPoint(i);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QMouseEvent dbl(QEvent::MouseButtonDblClick, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &dbl);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at);
    }
    bool enter()
    {
        QMimeData data;
        data.setText(QStringLiteral("x"));
        QDragEnterEvent e(itemPoint(0), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &e);
        return e.isAccepted();
    }
    void leave()
    {
        QDragLeaveEvent e;
        QCoreApplication::sendEvent(view->viewport(), &e);
    }
};

} // namespace

TEST(MYCollectionView, ADoubleClickHandsTheItemsWidgetOnAfterTheClick)
{
    Fixture f;
    f.window.show();
    const QPoint empty(350, 230);
    QTest::mouseClick(f.view->viewport(), Qt::LeftButton, {}, empty);
    QMouseEvent dbl(QEvent::MouseButtonDblClick, empty, f.view->viewport()->mapToGlobal(empty), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.view->viewport(), &dbl);
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.receiver.got.isEmpty()) << "nothing selected";

    f.doubleClick(2);
    EXPECT_TRUE(f.receiver.got.isEmpty()) << "not before the click has been handled";
    QCoreApplication::processEvents();
    ASSERT_EQ(f.receiver.got.size(), 1);
    EXPECT_EQ(f.receiver.got.first(), f.view->itemViewAtIndex(2));
    EXPECT_EQ(f.view->selectedIndex(), 2);

    // An item widget gone before the call gets nothing sent.
    f.doubleClick(3);
    delete f.view->itemViewAtIndex(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.receiver.got.size(), 1);
    f.window.grab().save(QStringLiteral("/tmp/views-collection.png"));
}

TEST(MYCollectionView, SelectedIndexAndControlLikeSettings)
{
    Fixture f;
    EXPECT_EQ(f.view->selectedIndex(), -1);
    f.controller.setSelectionIndexes({1, 4, 2});
    EXPECT_EQ(f.view->selectedIndex(), 4);
    f.view->selectNone(nullptr);
    EXPECT_EQ(f.view->selectedIndex(), -1);
    EXPECT_TRUE(f.controller.selectionIndexes().isEmpty());

    f.view->setAction("open");
    EXPECT_TRUE(f.view->action().isEmpty());
    EXPECT_FALSE(f.view->sendActionTo("open", &f.receiver));
    EXPECT_EQ(f.view->sendActionOn(1), 0);
    EXPECT_EQ(f.view->delegate(), &f.source);
    EXPECT_TRUE(f.view->isEnabled()) << "the drop flag is not the widget's";
    f.view->setDropEnabled(false);
    EXPECT_TRUE(f.view->isEnabled());
    f.view->awakeFromNib();
    EXPECT_TRUE(f.view->isDropEnabled()) << "waking with a data source turns it on";
}

TEST(MYCollectionView, HoverFrameWhileADragIsOverAnEnabledView)
{
    Fixture f;
    // A sibling that draws a one-point line.
    struct Line : QWidget
    {
        using QWidget::QWidget;
        void paintEvent(QPaintEvent*) override
        {
            QPainter p(this);
            p.fillRect(rect(), Qt::white);
            p.setPen(QPen(Qt::black, 1));
            p.drawLine(0, 10, width(), 10);
        }
    };
    f.window.resize(360, 280);
    auto* sibling = new Line(&f.window);
    sibling->setGeometry(0, 250, 360, 30);
    f.window.show();
    const QColor highlight = f.view->palette().highlight().color();
    const auto frameShown = [&] {
        const QImage shot = f.view->viewport()->grab().toImage();
        return shot.pixelColor(1, shot.height() / 2) == highlight && shot.pixelColor(3, shot.height() / 2) == highlight;
    };
    const auto lineRows = [&] {
        const QImage shot = f.window.grab().toImage();
        int rows = 0;
        for (int y = 250; y < 280; ++y)
            rows += shot.pixelColor(100, y) == QColor(Qt::black);
        return rows;
    };

    f.view->setDropEnabled(false);
    EXPECT_FALSE(f.enter()) << "a disabled view refuses";
    EXPECT_FALSE(f.view->isHoverOver());
    EXPECT_FALSE(frameShown());

    f.view->setDropEnabled(true);
    EXPECT_TRUE(f.enter());
    EXPECT_TRUE(f.view->isHoverOver());
    EXPECT_TRUE(frameShown());
    EXPECT_EQ(lineRows(), 1);
    f.window.grab().save(QStringLiteral("/tmp/views-collection-hover.png"));
    f.leave();
    EXPECT_FALSE(f.view->isHoverOver());
    EXPECT_FALSE(frameShown());
    EXPECT_EQ(lineRows(), 1);
    EXPECT_FALSE(detail::internal_drag_and_drop);
}

TEST(MYCollectionView, DragOffRemovalInTheBand)
{
    struct Case
    {
        const char* what;
        int distance;
        bool removes;
    };
    const QList<Case> cases = {{"50 points out", 50, true}, {"100 points away", 100, false}, {"inside", -20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        f.view->setMoveOffToRemove(true);
        f.window.show();
        f.controller.setSelectionIndexes({0, 5});
        const QRect frame = f.window.frameGeometry();
        const QPoint p(frame.center().x(), frame.bottom() + c.distance);
        f.view->draggingSessionMovedToPoint(p);
        f.view->draggingSessionEndedAtPointOperation(p, DragOperation::None);
        EXPECT_EQ(f.source.removals, c.removes ? 1 : 0);
        if (c.removes) {
            EXPECT_EQ(f.source.removed, (QVariantList{entry(0), entry(5)}));
        }
    }
}

TEST(MYCollectionView, ATableRowDroppedOnACollectionInAnotherWindowIsNotRemovedFromTheTable)
{
    Fixture f;
    f.window.show();
    platform::ArrayController rows;
    rows.setContent({entry(10), entry(11)});
    QWidget tableWindow;
    tableWindow.setGeometry(f.window.frameGeometry().translated(0, -300));
    auto* table = new MYTableView(&tableWindow);
    table->bindContent(&rows, {nameColumn()});
    Source tableSource;
    tableSource.setParent(table);
    table->setDataSource(&tableSource);
    table->setMoveOffToRemove(true);
    tableWindow.show();
    rows.setSelectionIndex(1);

    // The table's drag enters the collection 50 points outside the table's window.
    EXPECT_TRUE(f.enter());
    const QPoint p(tableWindow.frameGeometry().center().x(), tableWindow.frameGeometry().bottom() + 50);
    table->draggedImageMovedTo(p);
    EXPECT_FALSE(table->isInRemovalBand());
    QMimeData data;
    data.setText(QStringLiteral("x"));
    // In the gap before the last item.
    const QRect last = f.view->visualRect(f.view->model()->index(5, 0));
    QDropEvent drop(QPointF(last.left() + 2, last.center().y()), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.view->viewport(), &drop);
    EXPECT_EQ(f.source.reads, 1) << "the collection gets it";
    table->draggedImageEndedAt(p, DragOperation::Copy);
    EXPECT_EQ(tableSource.removals, 0) << "the table removes nothing";
    detail::internal_drag_and_drop = false;
}

TEST(ListViews, OneViewAtATimeControlsThePreviewPanel)
{
    auto* panel = platform::preview::PreviewPanel::shared();
    MYQuickLookController ql[4];

    platform::ArrayController rows;
    rows.setContent({entry(0)});
    MYTableView table;
    table.bindContent(&rows, {nameColumn()});
    platform::TreeController tree;
    tree.setContent({entry(0)});
    MYOutlineView outline;
    outline.bindContent(&tree, {nameColumn()});
    MYBrowser browser;
    browser.bindContent(&tree);
    MYCollectionView collection;
    collection.bindContent(&rows, QStringLiteral("name"));
    table.setQuickLookController(&ql[0]);
    outline.setQuickLookController(&ql[1]);
    browser.setQuickLookController(&ql[2]);
    collection.setQuickLookController(&ql[3]);

    const QList<std::pair<QWidget*, platform::preview::PreviewPanelControlling*>> views = {
        {&table, &table}, {&outline, &outline}, {&browser, &browser}, {&collection, &collection}};
    for (const auto& [owner, control] : views) {
        SCOPED_TRACE(owner->metaObject()->className());
        ASSERT_TRUE(control->acceptsPreviewPanelControl(panel));
        control->beginPreviewPanelControl(panel);
        EXPECT_EQ(_global_myqlpreview_owner_view, owner);
        for (const auto& [other, otherControl] : views)
            if (other != owner) {
                EXPECT_FALSE(otherControl->acceptsPreviewPanelControl(panel)) << other->metaObject()->className();
            }
        control->endPreviewPanelControl(panel);
        EXPECT_EQ(_global_myqlpreview_owner_view, nullptr);
    }
    // The collection's content follows its controller's selection while it owns the panel.
    collection.beginPreviewPanelControl(panel);
    rows.setSelectionIndex(0);
    EXPECT_EQ(ql[3].content(), QVariantList{entry(0)});
    collection.endPreviewPanelControl(panel);
}

TEST(MYCollectionView, SpaceTogglesThePanelOnKeyDown)
{
    platform::ipc::ApplicationService service(QStringLiteral("com.pelvaro.TessivarCollectionTest"));
    MYApplicationDelegate delegate(service);
    Fixture f;
    MYQuickLookController ql;
    f.view->setQuickLookController(&ql);
    f.window.show();
    f.view->setFocus();
    f.controller.setSelectionIndex(1);
    QTest::keyPress(f.view, Qt::Key_Space);
    ASSERT_TRUE(platform::preview::PreviewPanel::exists());
    EXPECT_TRUE(platform::preview::PreviewPanel::shared()->isVisible());
    QTest::keyPress(f.view, Qt::Key_Space);
    EXPECT_FALSE(platform::preview::PreviewPanel::shared()->isVisible());
}

#include "MYCollectionView_test.moc"
