#include "platform/controllers/ArrayController.h"

#include "platform/controllers/ArrayControllerItemModel.h"
#include "platform/store/InMemoryStore.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QItemSelectionModel>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QVariant item(const QString& name, int n)
{
    return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("n"), n}};
}

QStringList words(const char* text)
{
    return QString::fromUtf8(text).split(u' ');
}

QStringList names(const QVariantList& items)
{
    QStringList out;
    for (const QVariant& i : items)
        out.append(valueForKey(i, QStringLiteral("name")).toString());
    return out;
}

std::shared_ptr<const Model> entryModel()
{
    auto model = std::make_shared<Model>(QStringLiteral("Entries"), 1);
    model->addEntity(QStringLiteral("JournalEntry"))
        .addAttribute(QStringLiteral("name"), AttributeType::String, {}, Indexed)
        .addAttribute(QStringLiteral("n"), AttributeType::Integer64, 0)
        .addAttribute(QStringLiteral("type"), AttributeType::Integer16, 0);
    model->addEntity(QStringLiteral("TagItem")).addAttribute(QStringLiteral("name"), AttributeType::String);
    return model;
}

ManagedObject* add(ObjectContext& ctx, const QString& name, int n, int type = 0)
{
    ManagedObject* o = ctx.insertNewObject(QStringLiteral("JournalEntry"));
    o->setValueForKey(QStringLiteral("name"), name);
    o->setValueForKey(QStringLiteral("n"), n);
    o->setValueForKey(QStringLiteral("type"), type);
    return o;
}

// Fetches its content newest first, whatever the request said.
class NewestFirstController : public ArrayController
{
protected:
    std::optional<QList<ManagedObject*>> performFetch(FetchRequest request) override
    {
        request.sortDescriptors = {SortDescriptor(QStringLiteral("n"), false)};
        return ArrayController::performFetch(request);
    }
};

} // namespace

TEST(ArrayController, ArrangesAListAndKeepsItsSelection)
{
    ArrayController c;
    c.setContent({item(QStringLiteral("b"), 2), item(QStringLiteral("a"), 1), item(QStringLiteral("c"), 3),
                  item(QStringLiteral("d"), 4)});
    EXPECT_EQ(c.selectionIndexes(), QList<int>{0}); // never empty while there is something to select
    c.setSortDescriptors({SortDescriptor(QStringLiteral("name"))});
    EXPECT_EQ(names(c.arrangedObjects()), words("a b c d"));
    EXPECT_EQ(names(c.selectedObjects()), words("b")); // the same object, at its new place
    EXPECT_EQ(c.selectionIndex(), 1);

    c.setFilterPredicate(Predicate::fromFormat(QStringLiteral("n >= 2")));
    EXPECT_EQ(names(c.arrangedObjects()), words("b c d"));
    EXPECT_EQ(names(c.content()).size(), 4);

    ASSERT_TRUE(c.setSelectionIndexes({1, 2}));
    EXPECT_EQ(names(c.selectedObjects()), words("c d"));
    EXPECT_FALSE(c.setSelectionIndexes({7}));
    EXPECT_EQ(valueForKeyPath(QVariant::fromValue<QObject*>(&c), QStringLiteral("selection.name")).toString(),
              QStringLiteral("c"));

    QSignalSpy arranged(&c, &ArrayController::arrangedObjectsChanged);
    c.remove(); // c and d go; the selection moves to the row that took their place
    EXPECT_EQ(names(c.arrangedObjects()), words("b"));
    EXPECT_EQ(names(c.selectedObjects()), words("b"));
    EXPECT_GE(arranged.count(), 1);

    EXPECT_TRUE(c.setValueForKeyPathOfArrangedObject(0, QStringLiteral("n"), 20));
    EXPECT_EQ(valueForKey(c.content().at(0), QStringLiteral("n")).toInt(), 20);
    EXPECT_EQ(valueForKey(c.selection(), QStringLiteral("n")).toInt(), 20);

    c.setObjectFactory([] { return item(QStringLiteral("new"), 0); });
    c.add(); // the filter is cleared so the new object shows, and it is selected
    EXPECT_TRUE(c.filterPredicate().isNull());
    EXPECT_EQ(names(c.selectedObjects()), words("new"));
    EXPECT_EQ(names(c.arrangedObjects()), words("a b new"));
    c.setSelectionIndex(0);
    c.insert();
    EXPECT_EQ(names(c.arrangedObjects()), words("new a b new"));
    EXPECT_EQ(c.selectionIndex(), 0);

    EXPECT_TRUE(c.setValueForKey(QStringLiteral("filterPredicate"), QStringLiteral("name BEGINSWITH 'a'")));
    EXPECT_EQ(names(c.arrangedObjects()), words("a"));
    EXPECT_FALSE(c.setValueForKey(QStringLiteral("filterPredicate"), QStringLiteral("name ==")));
    EXPECT_TRUE(c.setValueForKey(QStringLiteral("sortDescriptors"), QStringLiteral("n")));
    EXPECT_EQ(c.sortDescriptors(), QList<SortDescriptor>{SortDescriptor(QStringLiteral("n"))});
}

TEST(ArrayController, FollowsItsContext)
{
    auto model = entryModel();
    ObjectContext ctx(model);
    ASSERT_TRUE(ctx.setPersistentStore(std::make_unique<InMemoryStore>(model)));
    add(ctx, QStringLiteral("one"), 1);
    add(ctx, QStringLiteral("three"), 3);
    add(ctx, QStringLiteral("note"), 5, 20);
    ASSERT_TRUE(ctx.save());

    ArrayController c;
    c.setSortDescriptors({SortDescriptor(QStringLiteral("n"), false)});
    c.setFetchPredicate(Predicate::fromFormat(QStringLiteral("type != 20")));
    c.setEntityName(QStringLiteral("JournalEntry"));
    c.setManagedObjectContext(&ctx);
    EXPECT_EQ(names(c.arrangedObjects()), words("three one"));

    ManagedObject* two = add(ctx, QStringLiteral("two"), 2);
    add(ctx, QStringLiteral("another note"), 9, 20);
    ctx.insertNewObject(QStringLiteral("TagItem"))
        ->setValueForKey(QStringLiteral("name"), QStringLiteral("tag"));
    ctx.processPendingChanges();
    EXPECT_EQ(names(c.arrangedObjects()), words("three two one"));

    c.setSelectedObjects({QVariant::fromValue<QObject*>(two)});
    QSignalSpy updated(&c, &ArrayController::arrangedObjectsUpdated);
    two->setValueForKey(QStringLiteral("name"), QStringLiteral("deux"));
    ctx.processPendingChanges();
    EXPECT_EQ(updated.count(), 1); // changed in place
    two->setValueForKey(QStringLiteral("n"), 7);
    ctx.processPendingChanges();
    EXPECT_EQ(names(c.arrangedObjects()), words("deux three one")); // moved by its new key
    EXPECT_EQ(names(c.selectedObjects()), words("deux"));

    ManagedObject* note =
        ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("name == 'note'"))->first();
    note->setValueForKey(QStringLiteral("type"), 0); // now matches the fetch predicate
    two->setValueForKey(QStringLiteral("type"), 20); // and this no longer does
    ctx.processPendingChanges();
    EXPECT_EQ(names(c.arrangedObjects()), words("note three one"));
    EXPECT_EQ(names(c.selectedObjects()), words("three")); // what took the place of the one that left

    ManagedObject* three =
        ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("name == 'three'"))->first();
    c.setSelectionIndex(1);
    c.remove(); // deletes from the context
    EXPECT_TRUE(three->isDeleted());
    ctx.processPendingChanges();
    EXPECT_EQ(names(c.arrangedObjects()), words("note one"));
    EXPECT_EQ(names(c.selectedObjects()), words("one"));

    ctx.rollback(); // all of it undone, and the list follows
    EXPECT_EQ(names(c.arrangedObjects()), words("three one"));

    NewestFirstController top;
    top.setEntityName(QStringLiteral("JournalEntry"));
    top.setManagedObjectContext(&ctx);
    EXPECT_EQ(names(top.arrangedObjects()), words("note three one"));
}

TEST(ArrayController, LetsGoOfTheObjectsOfAClosedContext)
{
    auto model = entryModel();
    auto ctx = std::make_unique<ObjectContext>(model);
    add(*ctx, QStringLiteral("one"), 1);
    ArrayController c;
    c.setEntityName(QStringLiteral("JournalEntry"));
    c.setManagedObjectContext(ctx.get());
    ASSERT_EQ(c.arrangedCount(), 1);
    ctx.reset();
    EXPECT_EQ(c.arrangedCount(), 0);
    EXPECT_TRUE(c.selectedObjects().isEmpty());
}

TEST(ArrayController, ItemModelShowsEditsSortsAndSelects)
{
    ArrayController c;
    c.setContent({item(QStringLiteral("b"), 2), item(QStringLiteral("a"), 1)});
    ArrayControllerItemModel m(&c);
    m.setColumns({{QStringLiteral("Name"), QStringLiteral("name"), true, {}},
                  {QStringLiteral("Flag"), QStringLiteral("n"), false, QStringLiteral("NegateBoolean")}});
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.columnCount(), 2);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("b"));
    EXPECT_EQ(m.data(m.index(0, 1)).toBool(), false);
    EXPECT_TRUE(isMap(m.data(m.index(0, 0), ArrayControllerItemModel::ObjectRole)));
    EXPECT_TRUE(m.flags(m.index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.setData(m.index(0, 1), true));

    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(m.setData(m.index(0, 0), QStringLiteral("z")));
    EXPECT_GE(changed.count(), 1);
    m.sort(0);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("a"));
    m.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), QStringLiteral("z"));

    QItemSelectionModel selection(&m);
    m.bindSelectionModel(&selection);
    EXPECT_EQ(selection.selectedRows().size(), 1);
    selection.select(m.index(1, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    EXPECT_EQ(names(c.selectedObjects()), words("a"));
    c.setSelectionIndex(0);
    ASSERT_EQ(selection.selectedRows().size(), 1);
    EXPECT_EQ(selection.selectedRows().first().row(), 0);
}

TEST(ArrayController, SelectsNextAndPreviousStayingAtTheEnds)
{
    ArrayController c;
    c.setAvoidsEmptySelection(false);
    c.setContent({item(QStringLiteral("a"), 1), item(QStringLiteral("b"), 2), item(QStringLiteral("c"), 3)});
    struct Step
    {
        bool next;
        int expected;
    };
    // From no selection: previous selects nothing, next the first; then on to the end and back.
    c.selectPrevious();
    EXPECT_EQ(c.selectionIndex(), -1);
    const Step steps[] = {{true, 0}, {true, 1}, {true, 2}, {true, 2}, {false, 1}, {false, 0}, {false, 0}};
    for (const Step& s : steps) {
        s.next ? c.selectNext() : c.selectPrevious();
        EXPECT_EQ(c.selectionIndex(), s.expected);
    }
    ArrayController empty;
    empty.selectNext();
    EXPECT_EQ(empty.selectionIndex(), -1);
}

TEST(ArrayController, FilterQueryIsTheWholeFilterAndABadOneChangesNothing)
{
    ArrayController c;
    c.setContent({item(QStringLiteral("a"), 1), item(QStringLiteral("b"), 2), item(QStringLiteral("c"), 3)});
    EXPECT_TRUE(c.setValueForKey(QStringLiteral("filterQuery"), QStringLiteral("n >= 2")));
    EXPECT_EQ(names(c.arrangedObjects()), words("b c"));
    EXPECT_EQ(c.valueForKey(QStringLiteral("filterQuery")).toString(), c.filterPredicate().predicateFormat());

    EXPECT_FALSE(c.setFilterQuery(QStringLiteral("n >= ")));
    EXPECT_FALSE(c.setValueForKey(QStringLiteral("filterQuery"), QStringLiteral("name ==")));
    EXPECT_EQ(names(c.arrangedObjects()), words("b c"));

    EXPECT_TRUE(c.setValueForKey(QStringLiteral("filterQuery"), QVariant()));
    EXPECT_EQ(names(c.arrangedObjects()), words("a b c"));
    EXPECT_TRUE(c.setFilterQuery(QStringLiteral("name == 'c'")));
    EXPECT_TRUE(c.setFilterQuery(QString()));
    EXPECT_EQ(c.arrangedCount(), 3);
    EXPECT_FALSE(c.valueForKey(QStringLiteral("filterQuery")).isValid());
}
