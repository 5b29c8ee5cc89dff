#include "Tessivar/window/JournalDragControllers.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Stroven/interface/ListViewSupport_p.h"
#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/PasteboardEntries.h"
#include "Tessivar/window/InspectorController.h"
#include "Tessivar/window/JournalLists.h"
#include "Tessivar/window/TagWidgets.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include "support/LogCapture.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessivar;
namespace pb = stroven::NSPasteboard_ext;

namespace {

QVariant wrap(QObject* o)
{
    return QVariant::fromValue<QObject*>(o);
}

struct DragJournal : ::testing::Test
{
    QTemporaryDir dir;
    platform::ObjectContext context{journalModel()};
    stroven::MYGlobalContext global;

    void SetUp() override
    {
        QDir().mkpath(dir.filePath(QStringLiteral("support")));
        context.setUserInfoValue(kJournalSupportKey, dir.filePath(QStringLiteral("support")));
        global.awakeFromNib();
    }

    JournalEntry* entry(const QString& recid, const QString& url, const QString& tags = QString())
    {
        auto* e = qobject_cast<JournalEntry*>(context.insertNewObject(QStringLiteral("JournalEntry")));
        e->setValueForKey(QStringLiteral("recid"), recid);
        e->setValueForKey(QStringLiteral("url_path"), url);
        e->setValueForKey(QStringLiteral("win_name"), recid.left(4));
        if (!tags.isEmpty())
            e->setValueForKey(QStringLiteral("tags"), tags);
        return e;
    }
    qint64 count(const QString& entity)
    {
        return context.fetch(entity, QStringLiteral("TRUEPREDICATE"))->size();
    }
};

const QString kA = QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B");
const QString kB = QStringLiteral("7A2B3C4D-1E2F-4A5B-9C8D-7E6F5A4B3C2D");
const QString kC = QStringLiteral("8B3C4D5E-2F3A-4B5C-8D9E-6F7A8B9C0D1E");

TEST_F(DragJournal, EntriesDraggedOutBecomeLinksUrlListsAndTransferRecords)
{
    JournalEntry* a = entry(kA, QStringLiteral("https://example.org/a"));
    JournalEntry* b = entry(kB, QStringLiteral("https://example.org/b"));
    JournalDragController drags;
    Qt::KeyboardModifiers held = Qt::AltModifier;
    drags.modifiers = [&] { return held; };

    struct Case { Qt::KeyboardModifiers keys; QString scheme; };
    for (const Case& c : {Case{Qt::AltModifier, QStringLiteral("vovuzorad")},
                          Case{Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("https")},
                          Case{Qt::NoModifier, QStringLiteral("https")}}) {
        held = c.keys;
        platform::Pasteboard drag;
        EXPECT_TRUE(drags.writeObjectsToPasteboard({wrap(a)}, drag));
        const auto link = pb::URLLink(drag);
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(link->url().scheme(), c.scheme);
        EXPECT_TRUE(drag.hasType(kQuatrelTransferableType));
        EXPECT_EQ(draggedEntries(drag), QVariantList{wrap(a)});
    }

    held = Qt::NoModifier;
    platform::Pasteboard two;
    EXPECT_TRUE(drags.writeObjectsToPasteboard({wrap(a), wrap(b)}, two));
    EXPECT_EQ(two.readUrls(), (QList<QUrl>{QUrl(QStringLiteral("https://example.org/a")), QUrl(QStringLiteral("https://example.org/b"))}));
    EXPECT_TRUE(two.hasType(kQuatrelTransferableType));

    // A note entry gives its text.
    const QString note = dir.filePath(QStringLiteral("Idea.tessinoted"));
    QDir().mkpath(note);
    QFile rtf(note + QStringLiteral("/TXT.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1 hello}");
    rtf.close();
    JournalEntry* n = entry(kC, QUrl::fromLocalFile(note).toString());
    platform::Pasteboard notePb;
    drags.writeObjectsToPasteboard({wrap(n)}, notePb);
    EXPECT_EQ(notePb.dataForType(platform::PasteboardType::RTF).value_or(QByteArray()), QByteArray("{\\rtf1 hello}"));

    // The Services road: the first entry as a link, none without one.
    platform::Pasteboard service;
    EXPECT_TRUE(drags.writeObjectsToService({wrap(a)}, service));
    EXPECT_EQ(pb::URLLink(service)->url(), QUrl(QStringLiteral("https://example.org/a")));
    EXPECT_FALSE(drags.writeObjectsToService({}, service));
}

TEST_F(DragJournal, EntriesOnATagToggleItEntryByEntryAndGroupsRefuse)
{
    JournalEntry* a = entry(kA, QStringLiteral("https://a"), QStringLiteral("work"));
    JournalEntry* b = entry(kB, QStringLiteral("https://b"), QStringLiteral("home"));
    platform::ManagedObject* tag = context.insertNewObject(QStringLiteral("TagItem"));
    tag->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("work"));
    platform::ManagedObject* group = context.insertNewObject(QStringLiteral("TagItem"));
    group->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("Projects"));
    group->setValueForKey(QStringLiteral("is_group"), true);

    platform::Pasteboard drag;
    JournalDragController source;
    source.writeObjectsToPasteboard({wrap(a), wrap(b)}, drag);
    TagDragController tags;
    EXPECT_FALSE(tags.readObjectsFromPasteboardToNode(drag, wrap(group)));
    EXPECT_EQ(a->valueForKey(QStringLiteral("tags")).toString(), QStringLiteral("work"));
    EXPECT_TRUE(tags.readObjectsFromPasteboardToNode(drag, wrap(tag)));
    EXPECT_EQ(a->valueForKey(QStringLiteral("tags")).toString(), QString());
    EXPECT_EQ(b->valueForKey(QStringLiteral("tags")).toString(), QStringLiteral("home work"));

    platform::Pasteboard empty;
    EXPECT_FALSE(tags.readObjectsFromPasteboardToNode(empty, wrap(tag))) << "no dragged entries";

    // How rows are styled before they are drawn.
    SingleTokenCell cell;
    tags.willDisplayCell(cell, wrap(group));
    EXPECT_TRUE(cell.isGroup);
    EXPECT_EQ(cell.alignment, Qt::AlignRight);
    EXPECT_EQ(cell.font.pointSize(), 10);
    tag->setValueForKey(QStringLiteral("tag_color"), QColor(Qt::green));
    tags.willDisplayCell(cell, wrap(tag));
    EXPECT_FALSE(cell.isGroup);
    EXPECT_EQ(cell.font.pointSize(), 12);
    EXPECT_EQ(cell.color, QColor(Qt::green));
}

struct ListFixture : DragJournal
{
    platform::ArrayController entries;
    JournalTableView table;
    JournalDragController* drags = nullptr;

    void SetUp() override
    {
        DragJournal::SetUp();
        entries.setManagedObjectContext(&context);
        entries.setEntityName(QStringLiteral("JournalEntry"));
        drags = new JournalDragController;
        drags->allEntries = &entries;
        table.setDataSource(drags);
        table.bindContent(&entries, {{QStringLiteral("Title"), QStringLiteral("win_name")},
                                     {QStringLiteral("Busy"), QStringLiteral("stare_count")}});
        table.awakeFromNib();
        table.resize(300, 200);
        table.show();
    }

    // A real drop from another program on the list's empty area.
    QDropEvent* drop(QMimeData* data, Qt::DropActions actions, Qt::DropAction proposed)
    {
        QDragEnterEvent enter(QPoint(20, 150), actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table.viewport(), &enter);
        QDragMoveEvent move(QPoint(20, 150), actions, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(table.viewport(), &move);
        auto* event = new QDropEvent(QPointF(20, 150), actions, data, Qt::LeftButton, Qt::NoModifier);
        event->setDropAction(proposed);
        QCoreApplication::sendEvent(table.viewport(), event);
        return event;
    }
};

TEST_F(ListFixture, DropsFromOutsideMakeEntriesAsCopiesNeverMoves)
{
    table.setProperty("tag", 10);
    global.setTo(QStringLiteral("last_app_id"), QStringLiteral("org.example.Editor"));
    auto* text = new QMimeData;
    text->setText(QStringLiteral("a clip of text"));
    text->setHtml(QStringLiteral("<p>a clip of text</p>"));
    std::unique_ptr<QDropEvent> first(drop(text, Qt::CopyAction | Qt::MoveAction, Qt::CopyAction));
    EXPECT_TRUE(first->isAccepted());
    ASSERT_EQ(count(QStringLiteral("JournalEntry")), 1);
    EXPECT_EQ(context.fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))->constFirst()
                  ->valueForKey(QStringLiteral("app_id")).toString(),
              QStringLiteral("org.example.Editor"));
    delete text;

    const QString file = dir.filePath(QStringLiteral("keep.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(file)});
    std::unique_ptr<QDropEvent> second(drop(files, Qt::CopyAction | Qt::MoveAction, Qt::MoveAction));
    EXPECT_TRUE(second->isAccepted());
    EXPECT_EQ(second->dropAction(), Qt::CopyAction) << "the file manager must not delete its file";
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(count(QStringLiteral("JournalEntry")), 2);
    delete files;

    // A file promise stand-in: a name beside the bytes.
    auto* promise = new QMimeData;
    promise->setData(QStringLiteral("application/x-moz-file-promise-dest-filename"), "dropped.bin");
    promise->setData(QStringLiteral("application/octet-stream"), "bytes");
    std::unique_ptr<QDropEvent> third(drop(promise, Qt::CopyAction, Qt::CopyAction));
    EXPECT_EQ(count(QStringLiteral("JournalEntry")), 3);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("support/Scraps/dropped.bin"))));
    const auto made = context.fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
    for (platform::ManagedObject* e : *made)
        EXPECT_EQ(e->valueForKey(QStringLiteral("app_id")).toString(), QStringLiteral("org.example.Editor"))
            << "every drop on this list counts as the last application's, the promised file too";
    delete promise;
}

TEST_F(ListFixture, ManualModeRenumbersAndLeavingRestoresTheSort)
{
    JournalEntry* a = entry(kA, QStringLiteral("https://a"));
    JournalEntry* b = entry(kB, QStringLiteral("https://b"));
    JournalEntry* c = entry(kC, QStringLiteral("https://c"));
    a->setValueForKey(QStringLiteral("orderid"), 7);
    b->setValueForKey(QStringLiteral("orderid"), 2);
    c->setValueForKey(QStringLiteral("orderid"), 30);
    context.processPendingChanges();
    const QList<platform::SortDescriptor> before{platform::SortDescriptor(QStringLiteral("win_name"), false)};
    entries.setSortDescriptors(before);
    table.orderByManualSort();
    EXPECT_EQ(b->valueForKey(QStringLiteral("orderid")).toLongLong(), 1);
    EXPECT_EQ(a->valueForKey(QStringLiteral("orderid")).toLongLong(), 2);
    EXPECT_EQ(c->valueForKey(QStringLiteral("orderid")).toLongLong(), 3);
    EXPECT_EQ(entries.arrangedObjects().constFirst().value<QObject*>(), b);
    table.setManualMode(false);
    ASSERT_EQ(entries.sortDescriptors().size(), 1);
    EXPECT_EQ(entries.sortDescriptors().constFirst().key(), QStringLiteral("win_name"));

    // Moving c after b: b, c, a.
    EXPECT_TRUE(drags->moveObjectsToNodeAtIndex({wrap(c)}, wrap(b), 0));
    EXPECT_EQ(c->valueForKey(QStringLiteral("orderid")).toLongLong(), 2);
    EXPECT_EQ(a->valueForKey(QStringLiteral("orderid")).toLongLong(), 3);

    // Entries dragged off are never removed.
    tessivar::test::LogCapture log;
    EXPECT_FALSE(drags->removeObjects({wrap(a)}));
    EXPECT_TRUE(log.contains(QStringLiteral("removeObjects:")));
    EXPECT_EQ(count(QStringLiteral("JournalEntry")), 3);

    // Grid lines from a row height of 21.
    for (int height : {20, 21}) {
        QObject sender;
        sender.setProperty("tag", height);
        table.changeRowHeight(&sender);
        EXPECT_EQ(table.showsHorizontalGridLines(), height >= 21);
    }
    EXPECT_EQ(table.toolTipAt(table.itemModel()->index(0, 0)).toString(), table.itemModel()->index(0, 0).data().toString());
    EXPECT_FALSE(table.itemModel()->index(0, 0).data().toString().isEmpty());
    EXPECT_FALSE(table.toolTipAt(table.itemModel()->index(0, 1)).isValid()) << "a number cell has none";
}

TEST_F(ListFixture, EntriesLeaveTheProgramAsCopiesOrLinksAndKeepEveryOperationInside)
{
    namespace op = stroven::DragOperation;
    table.setLocalDragAndDrop(true);
    const int outsideMask = table.draggingSourceOperationMaskForLocal(false);
    EXPECT_EQ(outsideMask, op::Copy | op::Link) << "a file manager told to move would take the file away";
    const stroven::detail::ListDragActions qt = stroven::detail::listDragActions(outsideMask);
    EXPECT_EQ(qt.actions, Qt::CopyAction | Qt::LinkAction);
    EXPECT_EQ(qt.defaultAction, Qt::CopyAction);
    // The list's own reorder and the drops on the tag and related lists keep every operation.
    EXPECT_EQ(table.draggingSourceOperationMaskForLocal(true), op::Every);
    EXPECT_EQ(stroven::detail::offeredMaskFor(&table, qt.actions), op::Every);
    table.setLocalDragAndDrop(false);
    EXPECT_EQ(stroven::detail::offeredMaskFor(&table, qt.actions), op::None);
}

TEST_F(DragJournal, EntriesOnTheRelatedListRelateEachSelectedRecordToThem)
{
    JournalEntry* a = entry(kA, QStringLiteral("https://a"));
    JournalEntry* b = entry(kB, QStringLiteral("https://b"));
    JournalEntry* c = entry(kC, QStringLiteral("https://c"));
    InspectorController inspector;
    inspector.setSelectedRecords(QVariantList{wrap(a), wrap(b)});
    RelatedDragController related;
    related.inspectorController = &inspector;
    platform::Pasteboard drag;
    JournalDragController source;
    source.writeObjectsToPasteboard({wrap(c)}, drag);
    EXPECT_TRUE(related.readObjectsFromPasteboardAboveNode(drag, QVariant()));
    const auto rows = context.fetch(QStringLiteral("RelationEntry"), QStringLiteral("toEntry == %@"), {kC});
    ASSERT_EQ(rows->size(), 2);
    QStringList from;
    for (platform::ManagedObject* r : *rows)
        from << r->valueForKey(QStringLiteral("fromEntry")).toString();
    from.sort();
    EXPECT_EQ(from, (QStringList{kA, kB}));
    EXPECT_EQ(inspector.relatedRecords().size(), 1) << "the manual relation counts 11";

    // The Services road of the related list: the first item's entry as a link, none without one.
    platform::Pasteboard service;
    EXPECT_TRUE(related.writeObjectsToService(inspector.relatedRecords(), service));
    EXPECT_EQ(pb::URLLink(service)->url(), QUrl(QStringLiteral("https://c")));
    EXPECT_FALSE(related.writeObjectsToService({QVariantMap{{QStringLiteral("rid"), kC}}}, service));
    EXPECT_FALSE(related.writeObjectsToService({}, service));
}

TEST_F(DragJournal, CopyPathGivesAPathForFilesAndTheUrlOtherwise)
{
    ClipboardActions actions;
    JournalEntry* file = entry(kA, QStringLiteral("file://localhost/tmp/some%20file.txt"));
    JournalEntry* web = entry(kB, QStringLiteral("https://example.org/page?q=1"));
    actions.copyPath({wrap(file)});
    EXPECT_EQ(platform::Pasteboard::general().stringForType(platform::PasteboardType::String).value_or(QString()),
              QStringLiteral("/tmp/some file.txt"));
    actions.copyPath({wrap(web)});
    EXPECT_EQ(platform::Pasteboard::general().stringForType(platform::PasteboardType::String).value_or(QString()),
              QStringLiteral("https://example.org/page?q=1"));
    actions.copyAsVovuzorad({wrap(web)});
    EXPECT_EQ(pb::URLLink(platform::Pasteboard::general())->url().scheme(), QStringLiteral("vovuzorad"));
}

} // namespace
