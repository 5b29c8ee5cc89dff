#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "Stroven/foundation/NSManagedObject_ext.h"

#include "StringsTestPrint.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"
#include "support/LogCapture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace stroven::MyManagedObjectContext_ext;
using namespace stroven::NSManagedObject_ext;
using platform::AttributeType;
using platform::ManagedObject;
using platform::ObjectContext;
using platform::Predicate;
using platform::SortDescriptor;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

std::shared_ptr<const platform::Model> model()
{
    static std::shared_ptr<const platform::Model> m = [] {
        auto m = std::make_shared<platform::Model>(S("HelperTest"), 1);
        m->addEntity(S("JournalEntry"))
            .addAttribute(S("recid"), AttributeType::String, {}, platform::Indexed)
            .addAttribute(S("app_name"), AttributeType::String)
            .addAttribute(S("stare_count"), AttributeType::Integer64)
            .addAttribute(S("is_flagged"), AttributeType::Boolean)
            .addAttribute(S("data"), AttributeType::Binary);
        m->addEntity(S("JournalConfig")).addAttribute(S("comments"), AttributeType::String);
        return std::shared_ptr<const platform::Model>(m);
    }();
    return m;
}

// A context on an SQLite file, so saved rows and unsaved changes can be told apart.
class Helpers : public ::testing::Test
{
protected:
    void SetUp() override { open(); }

    void open()
    {
        context = std::make_unique<ObjectContext>(model());
        ASSERT_TRUE(
            context->setPersistentStore(platform::SqliteStore::open(dir.filePath(S("h.sqlite")), model())));
    }

    ManagedObject* entry(const char* recid, const char* app, qint64 stare)
    {
        ManagedObject* o = insertNewEntity(context.get(), S("JournalEntry"));
        EXPECT_TRUE(setTo(o, S("recid"), S(recid)));
        EXPECT_TRUE(setTo(o, S("app_name"), S(app)));
        EXPECT_TRUE(setIntegerForKey(o, stare, S("stare_count")));
        return o;
    }

    QStringList recids(const std::optional<QList<ManagedObject*>>& objects)
    {
        QStringList out;
        for (ManagedObject* o : objects.value())
            out.append(get(o, S("recid")).toString());
        return out;
    }

    QTemporaryDir dir;
    std::unique_ptr<ObjectContext> context;
};

} // namespace

TEST_F(Helpers, TruePredicateOnAnEmptyStoreIsAnEmptyList)
{
    const auto all = entitiesMatching(context.get(), S("JournalEntry"), S("TRUEPREDICATE"));
    ASSERT_TRUE(all.has_value());
    EXPECT_TRUE(all->isEmpty());
    EXPECT_EQ(firstEntityMatching(context.get(), S("JournalEntry"), S("TRUEPREDICATE")), nullptr);
    EXPECT_FALSE(containsEntityMatching(context.get(), S("JournalEntry"), S("TRUEPREDICATE")));
    EXPECT_EQ(deleteEntitiesMatching(context.get(), S("JournalEntry"), S("TRUEPREDICATE")), 0);
}

TEST_F(Helpers, InsertOrUpdateFindsTheRowItInsertedBeforeAnySave)
{
    ManagedObject* first =
        insertOrUpdateEntityMatching(context.get(), S("JournalConfig"), S("TRUEPREDICATE"));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isInserted());
    EXPECT_EQ(insertOrUpdateEntityMatching(context.get(), S("JournalConfig"), S("TRUEPREDICATE")), first);
    EXPECT_EQ(entitiesMatching(context.get(), S("JournalConfig"), S("TRUEPREDICATE"))->size(), 1);

    ASSERT_TRUE(setTo(first, S("comments"), S("kept")));
    ASSERT_TRUE(context->save());
    const QString id = first->objectIDString();
    context.reset();
    open();
    ManagedObject* again =
        insertOrUpdateEntityMatching(context.get(), S("JournalConfig"), S("TRUEPREDICATE"));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->objectIDString(), id);
    EXPECT_EQ(objectWithIDString(context.get(), id), again);
    EXPECT_EQ(get(again, S("comments")).toString(), S("kept"));
    EXPECT_EQ(entitiesMatching(context.get(), S("JournalConfig"), S("TRUEPREDICATE"))->size(), 1);
}

TEST_F(Helpers, SortedByAKeyNameADescriptorOrTwoDescriptors)
{
    entry("c", "Mail", 2);
    entry("a", "Finder", 2);
    entry("b", "Mail", 7);
    entry("d", "Finder", 1);
    const QString e = S("JournalEntry");
    const QString all = S("TRUEPREDICATE");

    EXPECT_EQ(recids(entitiesMatching(context.get(), e, all)), QStringList({S("c"), S("a"), S("b"), S("d")}));
    EXPECT_EQ(recids(entitiesMatchingSortedBy(context.get(), e, all, S("recid"))),
              QStringList({S("a"), S("b"), S("c"), S("d")}));
    EXPECT_EQ(recids(entitiesMatchingSortedBy(context.get(), e, all,
                                              QVariant::fromValue(SortDescriptor(S("recid"), false)))),
              QStringList({S("d"), S("c"), S("b"), S("a")}));
    const QVariant two =
        SortDescriptor::toValue({SortDescriptor(S("app_name")), SortDescriptor(S("stare_count"), false)});
    EXPECT_EQ(recids(entitiesMatchingSortedBy(context.get(), e, all, two)),
              QStringList({S("a"), S("d"), S("b"), S("c")}));
    // nil or any other value keeps the store's order.
    for (const QVariant& none : {QVariant(), QVariant(42), QVariant(QVariantList{42})})
        EXPECT_EQ(recids(entitiesMatchingSortedBy(context.get(), e, all, none)),
                  QStringList({S("c"), S("a"), S("b"), S("d")}));
    EXPECT_EQ(recids(entitiesMatchingSortedBy(context.get(), e, S("app_name == 'Mail'"), S("stare_count"))),
              QStringList({S("c"), S("b")}));
}

TEST_F(Helpers, FetchesSeeUnsavedInsertsChangesAndDeletions)
{
    ManagedObject* a = entry("a", "Mail", 1);
    entry("b", "Mail", 1);
    ASSERT_TRUE(context->save());

    entry("c", "Mail", 1);
    context->deleteObject(a);
    const QString e = S("JournalEntry");
    EXPECT_EQ(recids(entitiesMatchingSortedBy(context.get(), e, S("TRUEPREDICATE"), S("recid"))),
              QStringList({S("b"), S("c")}));
    EXPECT_EQ(firstEntityMatching(context.get(), e, S("recid == 'a'")), nullptr);
    EXPECT_TRUE(containsEntityMatching(context.get(), e, S("recid == 'c'")));

    ManagedObject* b = firstEntityMatching(context.get(), e, Predicate::withFormat(S("recid == %@"), S("b")));
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(setTo(b, S("app_name"), S("Finder")));
    EXPECT_EQ(recids(entitiesMatching(context.get(), e, S("app_name == 'Finder'"))), QStringList({S("b")}));

    EXPECT_EQ(deleteEntitiesMatching(context.get(), e, S("app_name == 'Mail'")), 1);
    EXPECT_EQ(deleteEntitiesMatching(context.get(), e, S("app_name == 'Mail'")), 0);
    EXPECT_EQ(recids(entitiesMatching(context.get(), e, S("TRUEPREDICATE"))), QStringList({S("b")}));
    // Nothing here saved: the file still holds a and b.
    context->rollback();
    EXPECT_EQ(recids(entitiesMatchingSortedBy(context.get(), e, S("TRUEPREDICATE"), S("recid"))),
              QStringList({S("a"), S("b")}));
}

TEST_F(Helpers, FailedFetchesAnswerNilAndNeverSelectEverything)
{
    entry("a", "Mail", 1);
    const QString e = S("JournalEntry");
    struct Case
    {
        const char* name;
        QString entity;
        stroven::PredicateArgument selection;
        bool logsParseError;
    };
    const Case cases[] = {
        {"malformed format", e, S("recid == "), true},
        {"unbalanced parenthesis", e, S("(recid == 'a'"), true},
        {"format that needs an argument", e, S("recid == %@"), true},
        {"null text", e, QString(), false},
        {"no predicate", e, Predicate(), false},
        {"unknown entity", S("NoSuchEntity"), S("TRUEPREDICATE"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tessivar::test::LogCapture log;
        EXPECT_FALSE(entitiesMatching(context.get(), c.entity, c.selection).has_value());
        EXPECT_FALSE(entitiesMatchingSortedBy(context.get(), c.entity, c.selection, S("recid")).has_value());
        EXPECT_EQ(firstEntityMatching(context.get(), c.entity, c.selection), nullptr);
        EXPECT_FALSE(containsEntityMatching(context.get(), c.entity, c.selection));
        EXPECT_EQ(deleteEntitiesMatching(context.get(), c.entity, c.selection), 0);
        EXPECT_EQ(insertOrUpdateEntityMatching(context.get(), c.entity, c.selection), nullptr);
        EXPECT_EQ(log.contains(S("cannot parse the predicate")), c.logsParseError);
    }
    // Nothing was deleted or inserted on the way.
    EXPECT_EQ(entitiesMatching(context.get(), e, S("TRUEPREDICATE"))->size(), 1);
    EXPECT_EQ(insertNewEntity(context.get(), S("NoSuchEntity")), nullptr);
}

TEST_F(Helpers, RecordAccessors)
{
    ManagedObject* o = insertNewEntity(context.get(), S("JournalEntry"));
    EXPECT_EQ(integerForKey(o, S("stare_count")), 0);
    EXPECT_FALSE(boolForKey(o, S("is_flagged")));
    EXPECT_FALSE(unarchiveObjectForKey(o, S("data")).isValid());

    EXPECT_TRUE(setIntegerForKey(o, 1LL << 40, S("stare_count")));
    EXPECT_TRUE(setBoolForKey(o, true, S("is_flagged")));
    EXPECT_EQ(integerForKey(o, S("stare_count")), 1LL << 40);
    EXPECT_TRUE(boolForKey(o, S("is_flagged")));

    const QVariantMap rule{{S("tags"), QVariantList{S("x"), 2}}};
    EXPECT_TRUE(archiveObjectForKey(o, rule, S("data")));
    EXPECT_TRUE(get(o, S("data")).toByteArray().startsWith("bplist00"));
    EXPECT_EQ(unarchiveObjectForKey(o, S("data")), QVariant(rule));

    EXPECT_TRUE(setTo(o, S("recid"), S("r1")));
    EXPECT_TRUE(setTo(o, S("stare_count"), QVariant()));
    EXPECT_EQ(integerForKey(o, S("stare_count")), 0);
    const QVariantMap dict = objectAsDictionary(o);
    EXPECT_EQ(dict.value(S("recid")).toString(), S("r1"));
    EXPECT_EQ(dict.value(S("is_flagged")), QVariant(true));
    EXPECT_FALSE(dict.contains(S("stare_count")));
    EXPECT_FALSE(dict.contains(S("app_name")));

    EXPECT_FALSE(setTo(o, S("no_such_key"), 1));
    EXPECT_FALSE(setTo(o, S("recid.sub"), S("x"))); // a plain key, not a path
}
