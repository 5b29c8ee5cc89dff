// The entry popover: what the user changed lands in the entry shown when it opened, when it closes;
// Escape leaves the entry as it was.
#include "Tessivar/window/EntryPropertiesPopover.h"

#include "Stroven/interface/MYViewController.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/window/TagWidgets.h"
#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ArrayControllerItemModel.h"
#include "platform/store/ObjectContext.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class EntryPropertiesPopoverTest : public ::testing::Test
{
protected:
    // Every value written to the edited entry, by key.
    QStringList written() const
    {
        QStringList keys;
        for (const QList<QVariant>& call : *writes)
            keys << call.value(0).toString();
        return keys;
    }
    void SetUp() override
    {
        for (const char* title : {"First", "Second"}) {
            platform::ManagedObject* e = context.insertNewObject(S("JournalEntry"));
            e->setValueForKey(S("win_name"), S(title));
            e->setValueForKey(S("tags"), S("work"));
            e->setValueForKey(S("comments"), S("seen twice"));
            e->setValueForKey(S("app_name"), S("Editor"));
            entries << e;
        }
        QVariantList content;
        for (platform::ManagedObject* e : std::as_const(entries))
            content << QVariant::fromValue<QObject*>(e);
        controller.setContent(content);
        writes = std::make_unique<QSignalSpy>(entries[1], &platform::ManagedObject::keyChanged);
        model = new platform::ArrayControllerItemModel(&controller, &list);
        model->setColumns({{S("Title"), S("win_name")}, {S("Application"), S("app_name")}});
        list.setModel(model);
        list.resize(300, 200);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }
    // Opens on the second row.
    void open()
    {
        ASSERT_TRUE(controller.setSelectionIndex(1));
        ASSERT_TRUE(popover.showForSelectedRow(&controller, &list));
        ASSERT_TRUE(popover.isVisible());
        ASSERT_EQ(popover.entry(), entries[1]);
    }
    // Every kind of field edited as a user would: typed title, a tag token, the box, the comments.
    void edit()
    {
        popover.titleField()->selectAll();
        QTest::keyClicks(popover.titleField(), S("Renamed"));
        popover.tagsField()->lineEdit()->setFocus();
        QTest::keyClicks(popover.tagsField()->lineEdit(), S("home,"));
        popover.flaggedBox()->setFocus();
        QTest::keyClick(popover.flaggedBox(), Qt::Key_Space);
        popover.commentsField()->setFocus();
        popover.commentsField()->moveCursor(QTextCursor::End);
        QTest::keyClicks(popover.commentsField(), S(" and again"));
    }

    platform::ObjectContext context{journalModel()};
    QList<platform::ManagedObject*> entries;
    platform::ArrayController controller;
    QTreeView list;
    platform::ArrayControllerItemModel* model = nullptr;
    std::unique_ptr<QSignalSpy> writes;
    EntryPropertiesPopover popover;
};

TEST_F(EntryPropertiesPopoverTest, OpensBesideTheSelectedRowOnTheControllersSelection)
{
    controller.setSelectionIndexes({});
    EXPECT_FALSE(popover.showForSelectedRow(&controller, &list)) << "nothing without a selection";
    EXPECT_FALSE(popover.isVisible());

    open();
    EXPECT_EQ(popover.representedObject(), &controller);
    EXPECT_EQ(popover.contentViewController()->parentPopover(), &popover);
    EXPECT_EQ(popover.titleField()->text(), S("Second"));
    EXPECT_EQ(popover.tagsField()->tokens(), QStringList{S("work")});
    // At the right edge of the row's last visible cell.
    const QRect cell = list.visualRect(model->index(1, 1));
    const QPoint edge = list.viewport()->mapToGlobal(QPoint(cell.right(), cell.center().y()));
    EXPECT_NEAR(popover.geometry().left(), edge.x(), 4);
    EXPECT_LE(popover.geometry().top(), edge.y());
    EXPECT_GE(popover.geometry().bottom(), edge.y());
    list.setColumnHidden(1, true);
    EXPECT_EQ(EntryPropertiesPopover::lastVisibleCell(&list, 1), list.visualRect(model->index(1, 0)));

    if (const char* out = std::getenv("POPOVER_GRAB"))
        popover.grab().save(QString::fromLocal8Bit(out));
}

TEST_F(EntryPropertiesPopoverTest, EditsLandWhenItClosesAndOnlyChangedFieldsAreWritten)
{
    open();
    edit();
    EXPECT_TRUE(written().isEmpty()) << "nothing lands while the popover is open";
    // The selection moving on does not move the edit to another entry.
    controller.setSelectionIndex(0);
    popover.close();
    EXPECT_EQ(entries[1]->valueForKey(S("win_name")), S("Renamed"));
    EXPECT_EQ(entries[1]->valueForKey(S("tags")), S("work home"));
    EXPECT_EQ(entries[1]->valueForKey(S("is_flagged")), true);
    EXPECT_EQ(entries[1]->valueForKey(S("comments")), S("seen twice and again"));
    EXPECT_EQ(entries[0]->valueForKey(S("win_name")), S("First"));

    // Opened and closed without a change: nothing is written.
    writes->clear();
    open();
    popover.close();
    EXPECT_TRUE(written().isEmpty()) << qPrintable(written().join(u' '));

    // Return in the title closes and keeps the edit.
    open();
    popover.titleField()->setFocus();
    popover.titleField()->selectAll();
    QTest::keyClicks(popover.titleField(), S("Once more"));
    QTest::keyClick(popover.titleField(), Qt::Key_Return);
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(entries[1]->valueForKey(S("win_name")), S("Once more"));
    for (const char* untouched : {"tags", "is_flagged", "comments"})
        EXPECT_FALSE(written().contains(S(untouched))) << untouched;
}

TEST_F(EntryPropertiesPopoverTest, EscapeFromAnyFieldLeavesTheEntryUnchanged)
{
    const QList<QWidget*> fields = {popover.titleField(), popover.tagsField()->lineEdit(), popover.flaggedBox(),
                                    popover.commentsField()};
    for (QWidget* field : fields) {
        open();
        edit();
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_FALSE(popover.isVisible()) << qPrintable(field->objectName());
        EXPECT_TRUE(written().isEmpty()) << qPrintable(field->objectName());
        EXPECT_EQ(entries[1]->valueForKey(S("win_name")), S("Second"));
        EXPECT_EQ(entries[1]->valueForKey(S("tags")), S("work"));
    }
    // The next opening starts from the entry, not from the abandoned edit.
    open();
    EXPECT_EQ(popover.titleField()->text(), S("Second"));
    EXPECT_FALSE(popover.flaggedBox()->isChecked());
}

TEST_F(EntryPropertiesPopoverTest, AnEntryDeletedWhileEditedClosesThePopover)
{
    open();
    edit();
    QPointer<platform::ManagedObject> gone = entries[1];
    controller.setContent({QVariant::fromValue<QObject*>(entries[0])});
    writes.reset();
    context.deleteObject(entries[1]);
    for (int i = 0; i < 5 && gone; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_FALSE(gone);
    EXPECT_FALSE(popover.isVisible());
    EXPECT_EQ(popover.entry(), nullptr);
    EXPECT_EQ(entries[0]->valueForKey(S("win_name")), S("First"));
}

} // namespace
