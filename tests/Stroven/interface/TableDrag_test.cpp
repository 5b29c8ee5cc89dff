// A row dragged within a table on the test display: the pointer is moved by XTest while the drag runs
// (offscreen, a drag ends at once without a drop).
#include "Stroven/interface/MYTableView.h"

#include "Stroven/foundation/NSPasteboard_ext.h"

#include "platform/desktop/X11TestSupport.h"

#include <QApplication>
#include <QProcess>

#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <thread>

using namespace stroven;

namespace {

// The journal's move hook: the reorder recipe on "orderid".
struct Reorder : MYDragController
{
    platform::ArrayController* controller = nullptr;
    int moves = 0;
    // As the journal's entry list: another program may only copy or link.
    bool copyOrLinkOutside = false;
    bool answersDraggingSourceOperationMask() const override { return copyOrLinkOutside; }
    int draggingSourceOperationMaskForLocal(bool local) override
    {
        return local ? DragOperation::Every : DragOperation::Copy | DragOperation::Link;
    }
    bool moveObjectsToNodeAtIndex(const QVariantList& objects, const QVariant& node, qint64) override
    {
        ++moves;
        QVariantList list = listPrepareReorder(controller->content(), objects, QStringLiteral("orderid"));
        listInsertObjectAfter(list, objects, node);
        listStoreOrder(list, QStringLiteral("orderid"));
        controller->rearrangeObjects();
        return true;
    }
};

void fake(xcb_connection_t* c, uint8_t type, uint8_t detail, QPoint p, xcb_window_t root)
{
    xcb_test_fake_input(c, type, detail, XCB_CURRENT_TIME, root, int16_t(p.x()), int16_t(p.y()), 0);
    xcb_flush(c);
}

} // namespace

class TableDrag : public tessivar::test::X11DisplayTest
{
};

TEST_F(TableDrag, ARowDraggedTwoRowsLowerIsStoredInItsNewPlace)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        // Run this test again on the display itself.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        lock.reset();
        child.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=TableDrag.ARowDraggedTwoRowsLowerIsStoredInItsNewPlace")});
        ASSERT_TRUE(child.waitForFinished(90000));
        EXPECT_EQ(child.exitCode(), 0);
        return;
    }
    tessivar::test::Openbox openbox(*x);
    if (!openbox.start())
        GTEST_SKIP() << "openbox did not start";

    // Qt carries Move only when a drop outside may take it; the reorder inside needs it either way.
    for (bool copyOrLinkOutside : {false, true}) {
        SCOPED_TRACE(copyOrLinkOutside ? "copy or link outside" : "every operation outside");
        std::vector<std::unique_ptr<QObject>> owned;
        QVariantList content;
        for (int i = 0; i < 5; ++i) {
            auto o = std::make_unique<QObject>();
            o->setObjectName(QStringLiteral("e%1").arg(i));
            o->setProperty("orderid", i + 1);
            content.append(QVariant::fromValue(o.get()));
            owned.push_back(std::move(o));
        }
        platform::ArrayController controller;
        controller.setContent(content);
        controller.setSortDescriptors({platform::SortDescriptor(QStringLiteral("orderid"))});
        QWidget window;
        window.setWindowTitle(QStringLiteral("table drag"));
        window.resize(400, 300);
        auto* table = new MYTableView(&window);
        table->setGeometry(0, 0, 400, 300);
        table->bindContent(&controller, {{QStringLiteral("Name"), QStringLiteral("objectName")}});
        auto* source = new Reorder;
        source->controller = &controller;
        source->copyOrLinkOutside = copyOrLinkOutside;
        table->setDataSource(source);
        table->setLocalDragAndDrop(true);
        table->awakeFromNib();
        window.show();
        window.activateWindow();
        ASSERT_TRUE(tessivar::test::waitUntil([&] { return window.isActiveWindow(); }, 10000));
        controller.setSelectionIndex(1);

        const auto global = [&](int row, bool nearTop) {
            const QRect r = table->visualRect(table->model()->index(row, 0));
            return table->viewport()->mapToGlobal(QPoint(40, nearTop ? r.top() + 1 : r.center().y()));
        };
        const QPoint from = global(1, false), to = global(3, true);
        xcb_connection_t* c = x->c();
        const xcb_window_t root = x->root();
        std::thread pointer([=] {
            const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
            fake(c, XCB_MOTION_NOTIFY, 0, from, root);
            pause();
            fake(c, XCB_BUTTON_PRESS, 1, from, root);
            pause();
            for (int step = 1; step <= 10; ++step) {
                fake(c, XCB_MOTION_NOTIFY, 0, from + (to - from) * step / 10, root);
                pause();
            }
            pause();
            fake(c, XCB_BUTTON_RELEASE, 1, to, root);
        });
        const bool moved = tessivar::test::waitUntil([&] { return source->moves > 0; }, 15000);
        pointer.join();
        ASSERT_TRUE(moved);
        QStringList order;
        for (const QVariant& o : controller.arrangedObjects())
            order.append(o.value<QObject*>()->objectName());
        EXPECT_EQ(order, QStringList({QStringLiteral("e0"), QStringLiteral("e2"), QStringLiteral("e1"),
                                      QStringLiteral("e3"), QStringLiteral("e4")}));
        EXPECT_EQ(owned[1]->property("orderid").toInt(), 3);
        EXPECT_EQ(owned[2]->property("orderid").toInt(), 2);
        EXPECT_TRUE(detail::internalDragAndDropObject().isEmpty());
    }
}
