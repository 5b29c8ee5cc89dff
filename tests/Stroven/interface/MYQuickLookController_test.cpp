#include "Stroven/interface/MYQuickLookController.h"

#include "Stroven/foundation/Bindings.h"
#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ArrayControllerItemModel.h"
#include "platform/desktop/VirtualClock.h"
#include "platform/preview/PreviewView.h"

#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace stroven;
using platform::preview::PreviewPanel;
using platform::preview::PreviewView;

namespace {

QVariant entry(const QString& name)
{
    return QVariantMap{
        {QStringLiteral("name"), name},
        {QStringLiteral("previewItemURL"), QUrl::fromLocalFile(QStringLiteral("/nowhere/") + name)}};
}

struct Fixture
{
    platform::ArrayController controller;
    platform::VirtualClock clock;
    MYQuickLookController ql;
    QWidget window;
    PreviewView* view = new PreviewView(&window);

    Fixture()
    {
        controller.setAvoidsEmptySelection(false);
        controller.setContent(
            {entry(QStringLiteral("a")), entry(QStringLiteral("b")), entry(QStringLiteral("c"))});
        controller.setSelectionIndexes({});
        ql.setClock(&clock);
        ql.setPreviewView(view);
    }
};

} // namespace

TEST(MYQuickLookController, EmbeddedPreviewFollowsASelectionThatRested)
{
    Fixture f;
    f.ql.setDataSource(&f.controller);
    EXPECT_FALSE(f.view->shouldCloseWithWindow());
    f.clock.advance(1);
    EXPECT_FALSE(f.view->previewItem().isValid());
    for (int row = 0; row < 3; ++row) {
        f.controller.setSelectionIndex(row);
        f.clock.advance(0.05);
    }
    f.clock.advance(0.14);
    EXPECT_FALSE(f.view->previewItem().isValid());
    f.clock.advance(0.02);
    EXPECT_EQ(f.view->previewItem(), f.controller.arrangedObjects().at(2));

    // Released: no more reports.
    f.ql.setDataSource(nullptr);
    f.controller.setSelectionIndex(0);
    f.clock.advance(1);
    EXPECT_EQ(f.view->previewItem(), f.controller.arrangedObjects().at(2));
}

TEST(MYQuickLookController, PreviewViewWithoutAWindowIsNotUpdated)
{
    Fixture f;
    PreviewView lone;
    f.ql.setPreviewView(&lone);
    f.ql.previewObject(entry(QStringLiteral("x")));
    EXPECT_FALSE(lone.previewItem().isValid());
    f.ql.setPreviewView(f.view);
    f.ql.previewObject(entry(QStringLiteral("x")));
    EXPECT_EQ(f.view->previewItem(), entry(QStringLiteral("x")));
}

TEST(MYQuickLookController, PanelShowsContentAndClosesWhenEmpty)
{
    Fixture f;
    QTreeView list(&f.window);
    PreviewPanel* panel = PreviewPanel::shared();
    f.ql.attachPanelToView(panel, &list);
    EXPECT_EQ(f.ql.currentView(), &list);
    EXPECT_EQ(panel->dataSource(), &f.ql);
    EXPECT_EQ(panel->delegate(), &f.ql);
    EXPECT_EQ(panel->windowOpacity(), 1.0);

    panel->show();
    f.ql.setContent({entry(QStringLiteral("a")), entry(QStringLiteral("b"))});
    EXPECT_EQ(panel->numberOfItems(), 2);
    EXPECT_EQ(f.ql.previewPanelPreviewItemAtIndex(panel, 1), entry(QStringLiteral("b")));
    EXPECT_FALSE(f.ql.previewPanelPreviewItemAtIndex(panel, 2).isValid());

    f.ql.setContent({});
    EXPECT_EQ(panel->numberOfItems(), 0);
    EXPECT_EQ(panel->windowOpacity(), 0.0);
    EXPECT_FALSE(panel->isVisible());
}

TEST(MYQuickLookController, ArrowKeysInThePanelMoveTheListSelection)
{
    Fixture f;
    f.window.resize(300, 200);
    QTreeView list(&f.window);
    list.setGeometry(10, 20, 200, 150);
    platform::ArrayControllerItemModel model(&f.controller);
    model.setColumns({{QStringLiteral("Name"), QStringLiteral("name")}});
    list.setModel(&model);
    model.bindSelectionModel(list.selectionModel());
    f.window.show();
    f.controller.setSelectionIndex(0);
    list.setCurrentIndex(model.index(0, 0));
    Bindings::bind(&f.ql, QStringLiteral("content"), &f.controller, QStringLiteral("selectedObjects"));

    PreviewPanel* panel = PreviewPanel::shared();
    f.ql.attachPanelToView(panel, &list);
    panel->show();
    QTest::keyClick(panel, Qt::Key_Down);
    EXPECT_EQ(f.controller.selectionIndex(), 1);
    EXPECT_EQ(f.ql.content(), QVariantList{f.controller.arrangedObjects().at(1)});
    EXPECT_EQ(panel->currentPreviewItem(), f.controller.arrangedObjects().at(1));

    // Only key presses are taken.
    QEvent other(QEvent::MouseButtonPress);
    EXPECT_FALSE(f.ql.previewPanelHandleEvent(panel, &other));

    const QRect frame = f.ql.previewPanelSourceFrameOnScreenForPreviewItem(panel, QVariant());
    EXPECT_EQ(frame, QRect(list.mapToGlobal(QPoint(0, 0)), list.size()));
    panel->hide();
}

TEST(MYQuickLookController, AControllerFreedWhileThePanelUsesItLeavesThePanelEmptyAndClosed)
{
    PreviewPanel* panel = PreviewPanel::shared();
    {
        auto* ql = new MYQuickLookController;
        QWidget view;
        ql->attachPanelToView(panel, &view);
        ql->setContent({entry(QStringLiteral("a"))});
        panel->show();
        EXPECT_EQ(panel->numberOfItems(), 1);
        delete ql;
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->dataSource(), nullptr);
    EXPECT_EQ(panel->previewView()->rendererKind(), platform::preview::RendererKind::None);
}
