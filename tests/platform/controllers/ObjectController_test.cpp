#include "platform/controllers/ObjectController.h"

#include "platform/controllers/ValueTransformer.h"
#include "platform/store/InMemoryStore.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/ValueArchive.h"
#include "support/LogCapture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Upper : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& v) const override { return v.toString().toUpper(); }
};

} // namespace

PLATFORM_VALUE_TRANSFORMER(Upper, "UpperTransformer")

TEST(ObjectController, ReachesIntoAMapContent)
{
    ObjectController c;
    QSignalSpy keys(&c, &ObjectController::keyChanged);
    c.setContent(QVariantMap{{QStringLiteral("app_id"), QStringLiteral("com.x")}});
    EXPECT_EQ(c.valueForKeyPath(QStringLiteral("selection.app_id")).toString(), QStringLiteral("com.x"));
    EXPECT_TRUE(c.setValueForKeyPath(QStringLiteral("selection.url_path"), QStringLiteral("file:///a")));
    EXPECT_EQ(c.valueForKey(QStringLiteral("url_path")).toString(), QStringLiteral("file:///a"));
    EXPECT_TRUE(c.setValueForKey(QStringLiteral("app_id"), {})); // nil removes
    EXPECT_TRUE(isNil(c.valueForKey(QStringLiteral("app_id"))));
    EXPECT_TRUE(keys.count() >= 3);
    EXPECT_EQ(keys.last().at(0).toString(), QStringLiteral("selection.app_id"));
}

TEST(ObjectController, FollowsTheFirstObjectOfAnEntity)
{
    auto model = std::make_shared<Model>(QStringLiteral("Cfg"), 1);
    model->addEntity(QStringLiteral("JournalConfig"))
        .addAttribute(QStringLiteral("journalid"), AttributeType::String);
    ObjectContext ctx(model);
    ASSERT_TRUE(ctx.setPersistentStore(std::make_unique<InMemoryStore>(model)));

    ObjectController c;
    c.setEntityName(QStringLiteral("JournalConfig"));
    c.setFetchPredicate(Predicate::truePredicate());
    c.setManagedObjectContext(&ctx);
    EXPECT_TRUE(isNil(c.content()));

    ManagedObject* row = ctx.insertNewObject(QStringLiteral("JournalConfig"));
    ctx.processPendingChanges();
    EXPECT_EQ(c.content().value<QObject*>(), row);

    QSignalSpy keys(&c, &ObjectController::contentKeyChanged);
    EXPECT_TRUE(c.setValueForKeyPath(QStringLiteral("selection.journalid"), QStringLiteral("J")));
    EXPECT_EQ(row->valueForKey(QStringLiteral("journalid")).toString(), QStringLiteral("J"));
    ASSERT_EQ(keys.count(), 1);
    EXPECT_EQ(keys.at(0).at(0).toString(), QStringLiteral("journalid"));

    c.remove();
    EXPECT_TRUE(isNil(c.content()));
    c.add();
    EXPECT_NE(c.content().value<QObject*>(), nullptr);
}

TEST(ValueTransformer, FoundByNameOncePerProcess)
{
    ValueTransformer* upper = ValueTransformer::forName(QStringLiteral("UpperTransformer"));
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper, ValueTransformer::forName(QStringLiteral("UpperTransformer")));
    EXPECT_EQ(upper->transformedValue(QStringLiteral("ab")).toString(), QStringLiteral("AB"));
    EXPECT_FALSE(upper->allowsReverseTransformation());

    ValueTransformer* negate = ValueTransformer::forName(QStringLiteral("NegateBoolean"));
    ASSERT_NE(negate, nullptr);
    EXPECT_EQ(negate->transformedValue({}), QVariant(true));
    EXPECT_EQ(negate->reverseTransformedValue(true), QVariant(false));
    EXPECT_EQ(ValueTransformer::forName(QStringLiteral("IsNil"))->transformedValue(nullObject()),
              QVariant(true));
    EXPECT_EQ(ValueTransformer::forName(QStringLiteral("IsNotNil"))->transformedValue(0), QVariant(true));
    ValueTransformer* archive = ValueTransformer::forName(QStringLiteral("UnarchiveFromData"));
    const QVariant data = archive->reverseTransformedValue(QVariantList{1, QStringLiteral("x")});
    EXPECT_EQ(archive->transformedValue(data), QVariant(QVariantList{1, QStringLiteral("x")}));

    tessivar::test::LogCapture log;
    EXPECT_EQ(ValueTransformer::forName(QStringLiteral("NoSuchTransformer")), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("no value transformer named NoSuchTransformer")));
}
