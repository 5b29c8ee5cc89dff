#include "platform/store/ObjectContext.h"

#include "TestModels.h"
#include "platform/store/InMemoryStore.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/SqliteStore.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>

using namespace platform;
using tessivar::test::journalModel;

namespace {

// An entity class with a derived key, a dependent key and a deletion hook.
class Entry : public ManagedObject
{
    Q_OBJECT
    Q_PROPERTY(QString niceTitle READ niceTitle)
public:
    static QStringList& deletedRecids()
    {
        static QStringList ids;
        return ids;
    }
    QString niceTitle() const
    {
        const QString title = primitiveValueForKey(QStringLiteral("win_name")).toString();
        return title.isEmpty() ? primitiveValueForKey(QStringLiteral("url_path")).toString() : title;
    }
    bool setValueForKey(const QString& key, const QVariant& value) override
    {
        const QString before = niceTitle();
        if (!ManagedObject::setValueForKey(key, value))
            return false;
        if (niceTitle() != before)
            notifyKeyChanged(QStringLiteral("niceTitle"));
        return true;
    }

protected:
    void prepareForDeletion() override
    {
        deletedRecids().append(valueForKey(QStringLiteral("recid")).toString());
    }
    void awakeFromInsert() override { setPrimitiveValueForKey(QStringLiteral("stare_count"), 1); }
};

std::shared_ptr<const Model> modelWithEntryClass()
{
    auto model = std::const_pointer_cast<Model>(journalModel());
    const_cast<EntityDescription*>(model->entity(QStringLiteral("JournalEntry")))->setObjectClass<Entry>();
    return model;
}

ManagedObject* addEntry(ObjectContext& ctx, const QString& recid, const QString& url, const QString& app,
                        qint64 count = 1)
{
    ManagedObject* o = ctx.insertNewObject(QStringLiteral("JournalEntry"));
    o->setValueForKey(QStringLiteral("recid"), recid);
    o->setValueForKey(QStringLiteral("url_path"), url);
    o->setValueForKey(QStringLiteral("app_name"), app);
    o->setValueForKey(QStringLiteral("stare_count"), count);
    return o;
}

QStringList recids(const std::optional<QList<ManagedObject*>>& objects)
{
    QStringList out;
    if (objects)
        for (ManagedObject* o : *objects)
            out.append(o->valueForKey(QStringLiteral("recid")).toString());
    return out;
}

struct SqliteContext
{
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("Diary.tessivar")); }
    std::unique_ptr<ObjectContext> open(std::shared_ptr<const Model> model = journalModel())
    {
        auto ctx = std::make_unique<ObjectContext>(model);
        auto store = SqliteStore::open(path(), model);
        EXPECT_TRUE(store);
        EXPECT_TRUE(ctx->setPersistentStore(std::move(store)));
        return ctx;
    }
};

} // namespace

TEST(ObjectContext, FetchesSortsAndLimits)
{
    auto model = journalModel();
    ObjectContext ctx(model);
    ASSERT_TRUE(ctx.setPersistentStore(std::make_unique<InMemoryStore>(model)));

    const auto none = ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
    ASSERT_TRUE(none.has_value()); // an empty list, not a failure
    EXPECT_TRUE(none->isEmpty());

    addEntry(ctx, QStringLiteral("B"), QStringLiteral("http://b"), QStringLiteral("Safari"), 2);
    addEntry(ctx, QStringLiteral("A"), QStringLiteral("http://a"), QStringLiteral("Safari"), 5);
    addEntry(ctx, QStringLiteral("C"), QStringLiteral("http://c"), QStringLiteral("Mail"), 2);

    EXPECT_EQ(recids(ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))),
              (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("C")})); // store order
    EXPECT_EQ(recids(ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"), {},
                               SortDescriptor::listFromValue(QStringLiteral("recid")))),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    const QList<SortDescriptor> two{SortDescriptor(QStringLiteral("stare_count")),
                                    SortDescriptor(QStringLiteral("recid"), false)};
    EXPECT_EQ(recids(ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"), {}, two)),
              (QStringList{QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_EQ(
        recids(ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("app_name == 'Safari'"), {}, two, 1)),
        (QStringList{QStringLiteral("B")}));
    EXPECT_EQ(
        recids(ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"), {}, {}, 2)).size(),
        2);

    tessivar::test::LogCapture log;
    EXPECT_FALSE(ctx.fetch(QStringLiteral("JournalEntry"), QStringLiteral("recid ==")).has_value());
    EXPECT_FALSE(ctx.fetch(QStringLiteral("NoSuchEntity"), QStringLiteral("TRUEPREDICATE")).has_value());
    EXPECT_EQ(ctx.insertNewObject(QStringLiteral("NoSuchEntity")), nullptr);
}

TEST(ObjectContext, FetchesSeeUnsavedInsertsChangesAndDeletions)
{
    SqliteContext s;
    {
        auto ctx = s.open();
        addEntry(*ctx, QStringLiteral("1"), QStringLiteral("file://localhost/a"), QStringLiteral("Finder"));
        addEntry(*ctx, QStringLiteral("2"), QStringLiteral("file://localhost/b"), QStringLiteral("Finder"));
        ASSERT_TRUE(ctx->save());
    }
    auto ctx = s.open();
    const QString byUrl = QStringLiteral("url_path == %@ && type != 20");
    ASSERT_EQ(
        recids(ctx->fetch(QStringLiteral("JournalEntry"), byUrl, {QStringLiteral("file://localhost/a")})),
        QStringList{QStringLiteral("1")});

    addEntry(*ctx, QStringLiteral("3"), QStringLiteral("file://localhost/a"), QStringLiteral("Preview"));
    ManagedObject* second =
        ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("recid == '2'"))->first();
    second->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file://localhost/a"));
    ManagedObject* first =
        ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("recid == '1'"))->first();
    ctx->deleteObject(first);

    EXPECT_EQ(
        recids(ctx->fetch(QStringLiteral("JournalEntry"), byUrl, {QStringLiteral("file://localhost/a")})),
        (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_TRUE(
        ctx->fetch(QStringLiteral("JournalEntry"), byUrl, {QStringLiteral("file://localhost/b")})->isEmpty());
    EXPECT_EQ(ctx->countForFetchRequest({QStringLiteral("JournalEntry"), Predicate::truePredicate(), {}, 0}),
              2);
    EXPECT_TRUE(ctx->hasChanges());

    ctx->rollback();
    EXPECT_FALSE(ctx->hasChanges());
    EXPECT_EQ(
        recids(ctx->fetch(QStringLiteral("JournalEntry"), byUrl, {QStringLiteral("file://localhost/a")})),
        QStringList{QStringLiteral("1")});
    EXPECT_EQ(second->valueForKey(QStringLiteral("url_path")).toString(),
              QStringLiteral("file://localhost/b"));
    EXPECT_FALSE(first->isDeleted());
}

TEST(ObjectContext, InsertOrUpdateTwiceBeforeASaveKeepsOneRow)
{
    SqliteContext s;
    auto insertOrUpdate = [](ObjectContext& ctx) {
        const auto found = ctx.fetch(QStringLiteral("JournalConfig"), QStringLiteral("TRUEPREDICATE"));
        return found && !found->isEmpty() ? found->first()
                                          : ctx.insertNewObject(QStringLiteral("JournalConfig"));
    };
    {
        auto ctx = s.open();
        ManagedObject* a = insertOrUpdate(*ctx);
        ManagedObject* b = insertOrUpdate(*ctx);
        EXPECT_EQ(a, b);
        a->setValueForKey(QStringLiteral("journalid"), QStringLiteral("J1"));
        ASSERT_TRUE(ctx->save());
    }
    auto ctx = s.open();
    ManagedObject* c = insertOrUpdate(*ctx);
    EXPECT_EQ(c->valueForKey(QStringLiteral("journalid")).toString(), QStringLiteral("J1"));
    EXPECT_EQ(ctx->fetch(QStringLiteral("JournalConfig"), QStringLiteral("TRUEPREDICATE"))->size(), 1);
    EXPECT_FALSE(ctx->hasChanges());
}

TEST(ObjectContext, ObjectIdsAreFixedAtInsertAndSurviveSaveAndReopen)
{
    SqliteContext s;
    QString id;
    {
        auto ctx = s.open();
        ManagedObject* o = addEntry(*ctx, QStringLiteral("R"), QStringLiteral("x"), QStringLiteral("Mail"));
        id = o->objectIDString();
        EXPECT_TRUE(id.startsWith(QStringLiteral("x-tessivar://") + ctx->storeIdentifier() +
                                  QStringLiteral("/JournalEntry/p")));
        EXPECT_EQ(ctx->objectWithIDString(id), o); // before the save
        ASSERT_TRUE(ctx->save());
        EXPECT_EQ(o->objectIDString(), id);
        EXPECT_EQ(ctx->objectWithIDString(id), o);
    }
    auto ctx = s.open();
    ManagedObject* o = ctx->objectWithIDString(id); // loads the entity on demand
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->valueForKey(QStringLiteral("recid")).toString(), QStringLiteral("R"));
    EXPECT_EQ(ctx->objectWithIDString(
                  QString(id).replace(QStringLiteral("JournalEntry"), QStringLiteral("TagItem"))),
              nullptr);
    EXPECT_EQ(ctx->objectWithIDString(id + u'9'), nullptr);
    EXPECT_EQ(ctx->objectWithIDString(QStringLiteral("x-tessivar://OTHER/JournalEntry/p1")), nullptr);
    EXPECT_EQ(ctx->objectWithIDString(QStringLiteral("garbage")), nullptr);

    // A deleted object's number is not handed out again, even after reopening.
    ctx->deleteObject(o);
    ASSERT_TRUE(ctx->save());
    ctx.reset();
    ctx = s.open();
    ManagedObject* fresh = ctx->insertNewObject(QStringLiteral("JournalEntry"));
    EXPECT_NE(fresh->objectIDString(), id);
    EXPECT_EQ(ctx->objectWithIDString(id), nullptr);
}

TEST(ObjectContext, IndexedLookupsAgreeWithAScan)
{
    // Random inserts, changes, deletions, saves and rollbacks; every look-up through the indexes must
    // answer what evaluating the predicate on every live object answers.
    SqliteContext s;
    auto ctx = s.open();
    std::mt19937 rng(7);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    const QStringList urls{QStringLiteral("u0"), QStringLiteral("u1"), QStringLiteral("u2"), QString()};
    QList<QPointer<ManagedObject>> live;
    for (int step = 0; step < 600; ++step) {
        const int op = pick(10);
        if (op < 4 || live.isEmpty()) {
            ManagedObject* o = ctx->insertNewObject(QStringLiteral("JournalEntry"));
            o->setValueForKey(QStringLiteral("recid"), QString::number(step));
            o->setValueForKey(QStringLiteral("url_path"), urls.at(pick(4)));
            o->setValueForKey(QStringLiteral("type"), pick(2) ? 0 : 20);
            live.append(o);
        } else if (op < 7) {
            ManagedObject* o = live.at(pick(int(live.size())));
            if (o && o->context())
                o->setValueForKey(QStringLiteral("url_path"), urls.at(pick(4)));
        } else if (op < 8) {
            ManagedObject* o = live.at(pick(int(live.size())));
            if (o && o->context())
                ctx->deleteObject(o);
        } else if (op < 9) {
            ASSERT_TRUE(ctx->save());
        } else if (pick(4) == 0) {
            ctx->rollback();
        }
        QCoreApplication::processEvents();
        if (step % 25)
            continue;
        const auto all = ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
        ASSERT_TRUE(all);
        const QList<std::pair<QString, QVariantList>> lookups{
            {QStringLiteral("url_path == %@"), {QStringLiteral("u1")}},
            {QStringLiteral("url_path == nil"), {}},
            {QStringLiteral("url_path == %@ && type != 20"), {QStringLiteral("u0")}},
            {QStringLiteral("url_path == 'u2' || recid == %@"), {QString::number(step / 2)}},
            {QStringLiteral("recid IN %@"),
             {QVariant(QVariantList{QStringLiteral("3"), QStringLiteral("40"), QVariant()})}},
        };
        for (const auto& [format, args] : lookups) {
            const Predicate p = Predicate::fromFormat(format, args);
            QList<ManagedObject*> expected;
            for (ManagedObject* o : *all)
                if (p.evaluate(QVariant::fromValue<QObject*>(o)))
                    expected.append(o);
            EXPECT_EQ(ctx->fetch(QStringLiteral("JournalEntry"), format, args), expected)
                << format.toStdString();
        }
    }
    ASSERT_TRUE(ctx->save());
    const auto before =
        recids(ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("url_path == 'u1'")));
    ctx.reset();
    EXPECT_EQ(recids(s.open()->fetch(QStringLiteral("JournalEntry"), QStringLiteral("url_path == 'u1'"))),
              before);
}

TEST(ObjectContext, AnnouncesChangesAndKeys)
{
    auto model = modelWithEntryClass();
    ObjectContext ctx(model);
    QSignalSpy changes(&ctx, &ObjectContext::objectsDidChange);

    ManagedObject* o = ctx.insertNewObject(QStringLiteral("JournalEntry"));
    EXPECT_EQ(o->valueForKey(QStringLiteral("stare_count")).toLongLong(), 1); // set when inserted
    QSignalSpy keys(o, &ManagedObject::keyChanged);
    o->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Title"));
    EXPECT_EQ(keys.count(), 2);
    EXPECT_EQ(keys.at(0).at(0).toString(), QStringLiteral("win_name"));
    EXPECT_EQ(keys.at(1).at(0).toString(), QStringLiteral("niceTitle"));
    EXPECT_EQ(o->valueForKey(QStringLiteral("niceTitle")).toString(), QStringLiteral("Title"));
    o->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Title")); // the same value again
    EXPECT_EQ(keys.count(), 2);

    EXPECT_EQ(changes.count(), 0); // announced once per pass
    QCoreApplication::processEvents();
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QList<ManagedObject*>>(), QList<ManagedObject*>{o});
    EXPECT_TRUE(changes.at(0).at(1).value<QList<ManagedObject*>>().isEmpty());

    o->setValueForKey(QStringLiteral("stare_count"), 2);
    o->setValueForKey(QStringLiteral("stare_count"), 3);
    ctx.processPendingChanges();
    ASSERT_EQ(changes.count(), 2);
    EXPECT_EQ(changes.at(1).at(1).value<QList<ManagedObject*>>(), QList<ManagedObject*>{o});

    Entry::deletedRecids().clear();
    o->setValueForKey(QStringLiteral("recid"), QStringLiteral("GONE"));
    ctx.deleteObject(o);
    EXPECT_EQ(Entry::deletedRecids(), QStringList{QStringLiteral("GONE")});
    ctx.processPendingChanges();
    ASSERT_EQ(changes.count(), 3);
    EXPECT_EQ(changes.at(2).at(2).value<QList<ManagedObject*>>(), QList<ManagedObject*>{o});
    EXPECT_FALSE(ctx.hasChanges()); // inserted and deleted before any save: nothing left to save

    // An insert that nobody was told about goes away silently.
    ManagedObject* quiet = ctx.insertNewObject(QStringLiteral("JournalEntry"));
    ctx.deleteObject(quiet);
    ctx.processPendingChanges();
    EXPECT_EQ(changes.count(), 3);
}

TEST(ObjectContext, RollbackRevertsAndAnnounces)
{
    SqliteContext s;
    {
        auto ctx = s.open();
        addEntry(*ctx, QStringLiteral("K"), QStringLiteral("kept"), QStringLiteral("Mail"));
        addEntry(*ctx, QStringLiteral("D"), QStringLiteral("doomed"), QStringLiteral("Mail"));
        ASSERT_TRUE(ctx->save());
    }
    auto ctx = s.open();
    ManagedObject* kept = ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("recid == 'K'"))->first();
    ManagedObject* doomed =
        ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("recid == 'D'"))->first();
    kept->setValueForKey(QStringLiteral("app_name"), QStringLiteral("Safari"));
    EXPECT_EQ(kept->changedValues().value(QStringLiteral("app_name")).toString(), QStringLiteral("Safari"));
    EXPECT_EQ(kept->committedValues().value(QStringLiteral("app_name")).toString(), QStringLiteral("Mail"));
    ctx->deleteObject(doomed);
    QPointer<ManagedObject> added =
        addEntry(*ctx, QStringLiteral("N"), QStringLiteral("new"), QStringLiteral("Mail"));
    ctx->processPendingChanges();

    QSignalSpy changes(ctx.get(), &ObjectContext::objectsDidChange);
    QSignalSpy keys(kept, &ManagedObject::keyChanged);
    ctx->rollback();
    EXPECT_EQ(kept->valueForKey(QStringLiteral("app_name")).toString(), QStringLiteral("Mail"));
    EXPECT_EQ(keys.count(), 1);
    ASSERT_EQ(changes.count(), 1);
    EXPECT_EQ(changes.at(0).at(0).value<QList<ManagedObject*>>(), QList<ManagedObject*>{doomed});
    EXPECT_EQ(changes.at(0).at(1).value<QList<ManagedObject*>>(), QList<ManagedObject*>{kept});
    EXPECT_EQ(changes.at(0).at(2).value<QList<ManagedObject*>>(), QList<ManagedObject*>{added.data()});
    EXPECT_EQ(added->context(), nullptr);
    EXPECT_EQ(ctx->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"))->size(), 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(added.isNull()); // freed once the announcement went out
}

TEST(ObjectContext, RefusesWhatCannotBeSaved)
{
    auto model = std::make_shared<Model>(QStringLiteral("Small"), 1);
    model->addEntity(QStringLiteral("Thing"))
        .addAttribute(QStringLiteral("name"), AttributeType::String, {}, Required)
        .addAttribute(QStringLiteral("n"), AttributeType::Integer16)
        .addAttribute(QStringLiteral("when"), AttributeType::Date);
    ObjectContext ctx(model);
    ManagedObject* t = ctx.insertNewObject(QStringLiteral("Thing"));
    tessivar::test::LogCapture log;
    QString error;
    EXPECT_FALSE(ctx.save(&error)); // no store
    EXPECT_FALSE(error.isEmpty());
    ASSERT_FALSE(ctx.setPersistentStore(std::make_unique<InMemoryStore>(model))); // objects exist already
    ctx.rollback();
    ASSERT_TRUE(ctx.setPersistentStore(std::make_unique<InMemoryStore>(model)));
    t = ctx.insertNewObject(QStringLiteral("Thing"));
    EXPECT_FALSE(ctx.save(&error));
    EXPECT_EQ(error, QStringLiteral("Thing.name needs a value"));
    EXPECT_TRUE(ctx.hasChanges());

    EXPECT_FALSE(t->setValueForKey(QStringLiteral("n"), 70000)); // beyond 16 bits
    EXPECT_FALSE(t->setValueForKey(QStringLiteral("n"), QStringLiteral("seven")));
    EXPECT_TRUE(t->setValueForKey(QStringLiteral("n"), QStringLiteral("7")));
    EXPECT_FALSE(t->setValueForKey(QStringLiteral("when"), QStringLiteral("yesterday")));
    EXPECT_FALSE(t->setValueForKey(QStringLiteral("nope"), 1));
    EXPECT_TRUE(t->setValueForKey(QStringLiteral("name"), QStringLiteral("x")));
    EXPECT_TRUE(t->setValueForKeyPath(QStringLiteral("n"), 2.9));
    EXPECT_EQ(t->valueForKey(QStringLiteral("n")), QVariant(qlonglong(2)));
    EXPECT_TRUE(ctx.save());
    EXPECT_TRUE(t->setValueForKey(QStringLiteral("name"), nullObject())); // clears
    EXPECT_TRUE(isNil(t->valueForKey(QStringLiteral("name"))));

    ctx.setUserInfoValue(QStringLiteral("JOURNAL_SUPPORT"), QStringLiteral("/tmp/j"));
    EXPECT_EQ(ctx.userInfoValue(QStringLiteral("JOURNAL_SUPPORT")).toString(), QStringLiteral("/tmp/j"));
    ctx.setUserInfoValue(QStringLiteral("JOURNAL_SUPPORT"), {});
    EXPECT_TRUE(ctx.userInfo().isEmpty());
}

#include "ObjectContext_test.moc"
