#include "Tessivar/window/InspectorController.h"

#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Stroven/services/MYDataStore.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

QVariant wrap(QObject* o)
{
    return QVariant::fromValue<QObject*>(o);
}

struct RelatedJournal
{
    platform::ObjectContext context{journalModel()};

    platform::ManagedObject* entry(const QString& recid)
    {
        platform::ManagedObject* e = context.insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("recid"), recid);
        e->setValueForKey(QStringLiteral("win_name"), recid);
        return e;
    }
    platform::ManagedObject* relation(const QString& from, const QString& to, qint64 count)
    {
        platform::ManagedObject* r = context.insertNewObject(QStringLiteral("RelationEntry"));
        r->setValueForKey(QStringLiteral("fromEntry"), from);
        r->setValueForKey(QStringLiteral("toEntry"), to);
        r->setValueForKey(QStringLiteral("switch_count"), count);
        return r;
    }
    qint64 relations()
    {
        return context.fetch(QStringLiteral("RelationEntry"), QStringLiteral("TRUEPREDICATE"))->size();
    }
};

QStringList rids(const QVariantList& items)
{
    QStringList list;
    for (const QVariant& item : items)
        list.append(item.toMap().value(QStringLiteral("rid")).toString());
    return list;
}

struct InspectorTest : ::testing::Test
{
    RelatedJournal journal;
    InspectorController inspector;
    void TearDown() override { platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("show_all_relationships")); }
};

TEST_F(InspectorTest, WeakRelationsShowOnlyWhenAllAreAsked)
{
    platform::ManagedObject* a = journal.entry(QStringLiteral("A"));
    journal.entry(QStringLiteral("B"));
    journal.entry(QStringLiteral("C"));
    journal.relation(QStringLiteral("A"), QStringLiteral("B"), 5);
    journal.relation(QStringLiteral("C"), QStringLiteral("A"), 6);
    struct Case { bool all; QStringList listed; };
    for (const Case& c : {Case{false, {QStringLiteral("C")}}, Case{true, {QStringLiteral("B"), QStringLiteral("C")}}}) {
        platform::UserDefaults::standard().setBoolForKey(c.all, QStringLiteral("show_all_relationships"));
        inspector.setSelectedRecords(QVariantList{wrap(a)});
        QStringList listed = rids(inspector.relatedRecords());
        listed.sort();
        EXPECT_EQ(listed, c.listed) << c.all;
    }
}

TEST_F(InspectorTest, BothDirectionsSumIntoOneItemAndRemovingDeletesBothRows)
{
    platform::ManagedObject* a = journal.entry(QStringLiteral("A"));
    journal.entry(QStringLiteral("B"));
    journal.relation(QStringLiteral("A"), QStringLiteral("B"), 7);
    journal.relation(QStringLiteral("B"), QStringLiteral("A"), 9);
    journal.relation(QStringLiteral("A"), QStringLiteral("GONE"), 50);
    inspector.setSelectedRecords(QVariantList{wrap(a)});
    ASSERT_EQ(inspector.relatedRecords().size(), 1) << "the missing end is skipped";
    const QVariantMap item = inspector.relatedRecords().constFirst().toMap();
    EXPECT_EQ(item.value(QStringLiteral("rid")).toString(), QStringLiteral("B"));
    EXPECT_EQ(item.value(QStringLiteral("score")).toLongLong(), 16);
    EXPECT_EQ(item.value(QStringLiteral("rrec")).toList().size(), 2);

    inspector.relatedObjects()->setSelectionIndexes({0});
    inspector.removeRelated();
    EXPECT_EQ(journal.relations(), 1) << "only the row of the missing entry stays";
    EXPECT_TRUE(inspector.relatedRecords().isEmpty());
}

TEST_F(InspectorTest, TwoRelatedSelectedRecordsListEachOtherStrongestFirst)
{
    platform::ManagedObject* a = journal.entry(QStringLiteral("A"));
    platform::ManagedObject* b = journal.entry(QStringLiteral("B"));
    journal.entry(QStringLiteral("C"));
    journal.relation(QStringLiteral("A"), QStringLiteral("B"), 8);
    journal.relation(QStringLiteral("A"), QStringLiteral("C"), 30);
    inspector.setSelectedRecords(QVariantList{wrap(a), wrap(b)});
    EXPECT_EQ(rids(inspector.relatedRecords()), (QStringList{QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("A")}));
    EXPECT_EQ(rids(inspector.relatedObjects()->arrangedObjects()),
              (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
}

TEST_F(InspectorTest, ContextFollowsTheRecords)
{
    platform::ManagedObject* a = journal.entry(QStringLiteral("A"));
    inspector.setSelectedRecords(QVariantList{wrap(a)});
    EXPECT_EQ(inspector.managedObjectContext(), &journal.context);
    inspector.setSelectedRecords(QVariantList{});
    EXPECT_EQ(inspector.managedObjectContext(), nullptr);
    EXPECT_TRUE(inspector.relatedRecords().isEmpty());
    inspector.setSelectedRecords(QVariant());
    stroven::detail::MYDataStore* shared = stroven::MYDataStore::sharedInstance();
    EXPECT_EQ(inspector.managedObjectContext(), shared ? shared->managedObjectContext() : nullptr);
    EXPECT_TRUE(inspector.selectedRecords().isEmpty());
}

TEST_F(InspectorTest, RelativeTimeMovesTheEndFromTheStart)
{
    platform::ManagedObject* a = journal.entry(QStringLiteral("A"));
    const QDateTime start(QDate(2026, 3, 4), QTime(10, 0));
    a->setValueForKey(QStringLiteral("start_date"), start);
    a->setValueForKey(QStringLiteral("end_date"), start);
    inspector.window();
    inspector.setSelectedRecords(QVariantList{wrap(a)});
    QLineEdit field;
    inspector.updateRelativeTime(&field);
    EXPECT_EQ(inspector.recordToDate()->dateTime(), start);
    field.setText(QStringLiteral("90"));
    inspector.updateRelativeTime(&field);
    EXPECT_EQ(inspector.recordToDate()->dateTime(), start.addSecs(90 * 60));
    EXPECT_EQ(a->valueForKey(QStringLiteral("end_date")).toDateTime(), start.addSecs(90 * 60));
    EXPECT_TRUE(field.text().isEmpty());
}

TEST_F(InspectorTest, DeleteRemovesTheSelectedRecordsAndEmptiesTheInspector)
{
    platform::ManagedObject* a = journal.entry(QStringLiteral("A"));
    journal.entry(QStringLiteral("B"));
    inspector.setSelectedRecords(QVariantList{wrap(a)});
    inspector.deleteSelected();
    const auto left = journal.context.fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
    ASSERT_EQ(left->size(), 1);
    EXPECT_EQ(left->constFirst()->valueForKey(QStringLiteral("recid")).toString(), QStringLiteral("B"));
    EXPECT_TRUE(inspector.selectedRecords().isEmpty());
}

TEST_F(InspectorTest, ChosenFileBecomesTheLocationAndTitle)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report one.txt"));
    QFile(path).open(QIODevice::WriteOnly);
    platform::ManagedObject* a = journal.entry(QStringLiteral("A"));
    inspector.setSelectedRecords(QVariantList{wrap(a)});
    inspector.setFileChooser([&](QWidget*) { return path; });
    inspector.chooseFile();
    EXPECT_EQ(pathForFileURLText(a->valueForKey(QStringLiteral("url_path")).toString()), path);
    EXPECT_EQ(a->valueForKey(QStringLiteral("win_name")).toString(), QStringLiteral("report one.txt"));
}

TEST_F(InspectorTest, RenamingTheFileTakesTheTitleBeingTyped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old name.txt"));
    QFile(path).open(QIODevice::WriteOnly);
    platform::ManagedObject* a = journal.entry(QStringLiteral("A"));
    a->setValueForKey(QStringLiteral("url_path"), fileURLTextForPath(path));
    inspector.window();
    inspector.setSelectedRecords(QVariantList{wrap(a)});
    QLineEdit* title = inspector.recordTitle();
    ASSERT_EQ(title->text(), QStringLiteral("A"));
    // Typed but not yet committed: the action commits it before it renames.
    title->setText(QStringLiteral("Quarterly notes"));
    inspector.renameItemFileName(title);
    EXPECT_EQ(a->valueForKey(QStringLiteral("win_name")).toString(), QStringLiteral("Quarterly notes"));
    const QString renamed = dir.filePath(QStringLiteral("Quarterly notes.txt"));
    EXPECT_TRUE(QFileInfo::exists(renamed));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(pathForFileURLText(a->valueForKey(QStringLiteral("url_path")).toString()), renamed);
}

// A journal's main window controller as the inspector asks it, by name.
class FakeJournalWindow : public QObject
{
    Q_OBJECT
public:
    explicit FakeJournalWindow(QStringList ids) : ids(std::move(ids)) {}
    QStringList ids, revealed, asked;
    QVariantList takenHome;
    Q_INVOKABLE bool containsRecordID(const QString& recid) { asked << recid; return ids.contains(recid); }
    Q_INVOKABLE bool revealRecordID(const QString& recid)
    {
        asked << recid;
        if (!ids.contains(recid))
            return false;
        revealed << recid;
        return true;
    }
    Q_INVOKABLE void takeItemHome(const QVariant& items) { takenHome.append(items.toList()); }
};

TEST_F(InspectorTest, RevealAndTakeHomeGoToTheFirstJournalHoldingTheRecord)
{
    FakeJournalWindow first({QStringLiteral("X")}), second({QStringLiteral("A")}), third({QStringLiteral("A")});
    inspector.setJournalWindowsSource([&]() { return QList<QObject*>{&first, &second, &third}; });
    inspector.revealRecord(QStringLiteral("A"));
    EXPECT_EQ(second.revealed, QStringList{QStringLiteral("A")});
    EXPECT_TRUE(third.asked.isEmpty()) << "the search stops at the first";

    platform::ManagedObject* a = journal.entry(QStringLiteral("A"));
    platform::ManagedObject* n = journal.entry(QStringLiteral("NOWHERE"));
    inspector.setSelectedRecords(QVariantList{wrap(a), wrap(n)});
    inspector.selectedObjects()->setSelectionIndexes({0, 1});
    inspector.takeHome();
    ASSERT_EQ(second.takenHome.size(), 1);
    EXPECT_EQ(second.takenHome.constFirst().value<QObject*>(), a);
    EXPECT_TRUE(first.takenHome.isEmpty());
    EXPECT_TRUE(third.takenHome.isEmpty());
}

} // namespace

#include "InspectorController_test.moc"
