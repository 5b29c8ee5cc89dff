#include "Stroven/services/MYStoreController.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/services/mymodels.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/PersistentStore.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace stroven;
using platform::ObjectContext;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

std::shared_ptr<const platform::Model> declareNotes()
{
    auto m = std::make_shared<platform::Model>(S("Notes"), 1);
    m->addEntity(S("Note")).addAttribute(S("text"), platform::AttributeType::String);
    return m;
}

class StoreController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        register_managed_object_model(S("Notes"), declareNotes);
        support = GlobalEnv::value(S("APP_SUPPORT")).toString();
    }
    QString support;
};

} // namespace

TEST_F(StoreController, SqliteStoreInAFolderMadeOnTheWay)
{
    const QString folder = QString(support + S("/Stores/Deeper"));
    ASSERT_FALSE(QFileInfo::exists(folder));
    {
        MYStoreController controller;
        controller.setEntityName(S("Notes"));
        controller.setStoreType(S("NSSQLiteStoreType"));
        controller.setDataPath(S("${APP_SUPPORT}/Stores/Deeper/notes.sqlite"));
        tessivar::test::LogCapture log;
        controller.awakeFromNib();
        EXPECT_TRUE(log.messages().isEmpty());
        ObjectContext* context = controller.managedObjectContext();
        ASSERT_NE(context, nullptr);
        ASSERT_NE(context->persistentStore(), nullptr);
        EXPECT_EQ(context->persistentStore()->path(), QString(folder + S("/notes.sqlite")));
        ASSERT_TRUE(context->insertNewObject(S("Note"))->setValueForKey(S("text"), S("kept")));
        QMetaObject::invokeMethod(&controller, "save", Q_ARG(QObject*, nullptr));
        EXPECT_FALSE(context->hasChanges());
    }
    // An interface's own context gets the store when it is of the same model.
    ObjectContext mine(declareNotes());
    MYStoreController again;
    again.setEntityName(S("Notes"));
    again.setStoreType(S("NSSQLiteStoreType"));
    again.setDataPath(QString(folder + S("/notes.sqlite")));
    again.setManagedObjectContext(&mine);
    again.awakeFromNib();
    EXPECT_EQ(again.managedObjectContext(), &mine);
    const auto notes = mine.fetch(S("Note"), S("TRUEPREDICATE"));
    ASSERT_TRUE(notes.has_value());
    ASSERT_EQ(notes->size(), 1);
    EXPECT_EQ(notes->first()->valueForKey(S("text")).toString(), S("kept"));
}

TEST_F(StoreController, InMemoryTypesMakeNothingOnDisk)
{
    for (const char* type : {"", "NSInMemoryStoreType", "SomethingElse"}) {
        SCOPED_TRACE(type);
        MYStoreController controller;
        controller.setEntityName(S("Notes"));
        controller.setStoreType(S(type));
        controller.setDataPath(S("${APP_SUPPORT}/Never/notes.sqlite"));
        controller.awakeFromNib();
        ObjectContext* context = controller.managedObjectContext();
        ASSERT_NE(context, nullptr);
        ASSERT_NE(context->persistentStore(), nullptr);
        EXPECT_EQ(context->persistentStore()->storeType(), S("InMemory"));
        context->insertNewObject(S("Note"));
        EXPECT_TRUE(context->save());
    }
    EXPECT_FALSE(QFileInfo::exists(QString(support + S("/Never"))));
}

TEST_F(StoreController, SettingsThatCannotGiveAStoreAreLogged)
{
    struct Case
    {
        const char* name;
        const char* model;
        const char* type;
        const char* path;
        const char* logged;
        bool hasContext;
    };
    const Case cases[] = {
        {"no model name", "", "NSSQLiteStoreType", "/tmp/x.sqlite",
         "WARNING: the mode name is not set, cannot initialize", false},
        {"unknown model", "NoSuchModel", "", "", "MYStoreController no model named NoSuchModel", false},
        {"XML type", "Notes", "NSXMLStoreType", "${APP_SUPPORT}/x.xml",
         "MYStoreController data type: NSXMLStoreType not supported", true},
        {"binary type", "Notes", "NSBinaryStoreType", "${APP_SUPPORT}/x.bin",
         "MYStoreController data type: NSBinaryStoreType not supported", true},
        {"no path", "Notes", "NSSQLiteStoreType", "", "MYStoreController path is null", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MYStoreController controller;
        controller.setEntityName(S(c.model));
        controller.setStoreType(S(c.type));
        controller.setDataPath(S(c.path));
        tessivar::test::LogCapture log;
        controller.awakeFromNib();
        EXPECT_EQ(log.messages(), QStringList({S(c.logged)}));
        ObjectContext* context = controller.managedObjectContext();
        EXPECT_EQ(context != nullptr, c.hasContext);
        if (context) {
            // The context works without a store and cannot save.
            EXPECT_EQ(context->persistentStore(), nullptr);
            context->insertNewObject(S("Note"));
            EXPECT_FALSE(context->save());
        }
    }
}

TEST_F(StoreController, AContextOfAnotherModelGetsNoStore)
{
    auto other = std::make_shared<platform::Model>(S("Other"), 1);
    other->addEntity(S("Thing"));
    ObjectContext context(other);
    MYStoreController controller;
    controller.setEntityName(S("Notes"));
    controller.setManagedObjectContext(&context);
    tessivar::test::LogCapture log;
    controller.awakeFromNib();
    EXPECT_EQ(log.messages(), QStringList({S("MYStoreController the context's model is not Notes")}));
    EXPECT_EQ(context.persistentStore(), nullptr);
}
