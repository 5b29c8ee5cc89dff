#include "Stroven/services/MYDataStore.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/services/MYDataStoreFallbackTransformer.h"
#include "Stroven/services/mymodels.h"
#include "platform/controllers/ValueTransformer.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/SqliteStore.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utime.h>

using namespace stroven;
using platform::ManagedObject;
using platform::ObjectContext;
using platform::dialogs::DialogEngine;
using platform::dialogs::FakeDialogEngine;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class DataStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto engine = std::make_unique<FakeDialogEngine>();
        dialogs = engine.get();
        DialogEngine::setInstance(std::move(engine));
    }
    void TearDown() override { DialogEngine::setInstance(nullptr); }

    QStringList dialogTitles() const
    {
        QStringList out;
        for (const auto& r : dialogs->requests())
            out.append(r.title);
        return out;
    }

    // The store as the Info.plist of the application would configure it with the SQLite type.
    void openSqlite()
    {
        store = std::make_unique<detail::MYDataStore>(S("TessivarData"), S("NSSQLiteStoreType"));
        store->setAppName(S("Tessivar"));
        context = store->managedObjectContext();
        ASSERT_NE(context, nullptr);
        path = store->dataPath();
        ASSERT_TRUE(QFileInfo::exists(path));
    }

    FakeDialogEngine* dialogs = nullptr;
    std::unique_ptr<detail::MYDataStore> store;
    ObjectContext* context = nullptr;
    QString path;
};

ManagedObject* addItem(ObjectContext* context, const char* name)
{
    ManagedObject* o = context->insertNewObject(S("DataItem"));
    EXPECT_NE(o, nullptr);
    if (o) {
        EXPECT_TRUE(o->setValueForKey(S("name"), S(name)));
    }
    return o;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 mtimeNs(const QString& path)
{
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

} // namespace

TEST_F(DataStore, SharedStoreFromTheInfoPlistLivesInMemoryWithoutAType)
{
    EXPECT_EQ(MYDataStore::existingSharedInstance(), nullptr);
    detail::MYDataStore* shared = MYDataStore::sharedInstance();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(MYDataStore::existingSharedInstance(), shared);
    EXPECT_EQ(MYDataStore::sharedInstance(), shared);
    EXPECT_EQ(shared->dataName(), S("TessivarData"));
    EXPECT_EQ(shared->dataType(), S("NSInMemoryStoreType"));
    EXPECT_EQ(shared->appName(), S("Tessivar"));

    // Nothing registered a model of that name: the generic one stands in.
    ObjectContext* sharedContext = shared->managedObjectContext();
    ASSERT_NE(sharedContext, nullptr);
    EXPECT_EQ(sharedContext->model().name(), S("TessivarData"));
    MYDataStore facade;
    EXPECT_EQ(facade.managedObjectContext(), sharedContext);

    addItem(sharedContext, "a");
    facade.save();
    EXPECT_FALSE(sharedContext->hasChanges());
    EXPECT_EQ(shared->lastmdate(), 0.0);
    EXPECT_TRUE(shared->dataPath().isEmpty());
    EXPECT_TRUE(dialogs->events().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(
        QString(GlobalEnv::value(S("APP_SUPPORT")).toString() + S("/TessivarData.sqlite"))));

    // The fallback transformer turns only nil into the shared sharedContext.
    platform::ValueTransformer* fallback =
        platform::ValueTransformer::forName(S("MYDataStoreFallbackTransformer"));
    ASSERT_NE(fallback, nullptr);
    EXPECT_FALSE(fallback->allowsReverseTransformation());
    EXPECT_EQ(fallback->transformedValue(QVariant()).value<QObject*>(), sharedContext);
    EXPECT_EQ(fallback->transformedValue(S("")), QVariant(S("")));
    EXPECT_TRUE(platform::isNullObject(fallback->transformedValue(platform::nullObject())));
    EXPECT_EQ(fallback->transformedValue(7), QVariant(7));
}

TEST_F(DataStore, WithoutAStoreNameNothingIsMadeAndTheNextCallTriesAgain)
{
    QTemporaryDir bundle;
    const QString resources = bundle.filePath(S("share/tessivar"));
    ASSERT_TRUE(QDir().mkpath(resources));
    const QString info = resources + S("/Info.plist");
    ASSERT_TRUE(platform::plist::write(QVariantMap{{S("CFBundleName"), S("Other")}}, info));
    qputenv("TESSIVAR_BUNDLE_ROOT", QFile::encodeName(bundle.path())); // before the bundle is first asked

    tessivar::test::LogCapture log;
    EXPECT_EQ(MYDataStore::sharedInstance(), nullptr);
    EXPECT_EQ(MYDataStore::sharedInstance(), nullptr);
    EXPECT_EQ(log.messages(),
              QStringList({S("MYDataStoreName is nil !!!"), S("MYDataStoreName is nil !!!")}));
    EXPECT_EQ(MYDataStore::existingSharedInstance(), nullptr);
    MYDataStore facade;
    EXPECT_EQ(facade.managedObjectContext(), nullptr);
    facade.save(); // no store: nothing

    ASSERT_TRUE(platform::plist::write(QVariantMap{{S("CFBundleName"), S("Other")},
                                                   {S("MYDataStoreName"), S("Scratch")},
                                                   {S("MYDataStoreType"), S("NSSQLiteStoreType")}},
                                       info));
    detail::MYDataStore* shared = MYDataStore::sharedInstance();
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->managedObjectContext(), nullptr);
    EXPECT_TRUE(shared->dataPath().endsWith(S("/Other/Scratch.sqlite")));
    EXPECT_TRUE(QFileInfo::exists(shared->dataPath()));
}

TEST_F(DataStore, XmlBinaryAndUnknownTypesAreNotSupported)
{
    for (const char* type : {"NSXMLStoreType", "NSBinaryStoreType", "NSSQLiteStore"}) {
        SCOPED_TRACE(type);
        detail::MYDataStore unsupported(S("TessivarData"), S(type));
        unsupported.setAppName(S("Tessivar"));
        tessivar::test::LogCapture log;
        EXPECT_EQ(unsupported.managedObjectContext(), nullptr);
        EXPECT_FALSE(unsupported.persistentStoreCoordinator());
        const QString text = QString(S("data type: ") + S(type) + S(" not supported"));
        EXPECT_EQ(log.messages(), QStringList({text, text})); // every use tries again
        unsupported.save();
    }
    EXPECT_TRUE(dialogs->events().isEmpty());
}

TEST_F(DataStore, GuardedSaveRefusesToWriteOverAnOutsideChange)
{
    ASSERT_NO_FATAL_FAILURE(openSqlite());
    EXPECT_EQ(path, QString(GlobalEnv::value(S("APP_SUPPORT")).toString() + S("/TessivarData.sqlite")));
    EXPECT_NE(store->lastmdate(), 0.0);

    // Our own saves move the remembered date along.
    addItem(context, "ours");
    store->save();
    EXPECT_FALSE(context->hasChanges());
    EXPECT_DOUBLE_EQ(store->lastmdate(), double(QFileInfo(path).lastModified().toMSecsSinceEpoch()) / 1000.0);
    addItem(context, "ours again");
    store->save();
    EXPECT_FALSE(context->hasChanges());

    // Another writer saves into the file, within the same tick of the file clock or not.
    {
        auto outside = std::make_unique<ObjectContext>(context->sharedModel());
        ASSERT_TRUE(outside->setPersistentStore(platform::SqliteStore::open(path, context->sharedModel())));
        addItem(outside.get(), "theirs");
        ASSERT_TRUE(outside->save());
    }
    const QByteArray before = contents(path);
    const qint64 mtimeBefore = mtimeNs(path);

    store->save(); // without changes: nothing to say
    EXPECT_TRUE(dialogs->events().isEmpty());

    addItem(context, "lost?");
    store->save();
    const QString alert = QString(S("The storage file ") + path + S(" has been externally modified"));
    EXPECT_EQ(dialogTitles(), QStringList({alert}));
    EXPECT_EQ(contents(path), before);
    EXPECT_EQ(mtimeNs(path), mtimeBefore);
    EXPECT_TRUE(context->hasChanges());

    // It stays refused: the remembered date is not renewed on that road.
    store->save();
    EXPECT_EQ(dialogTitles(), QStringList({alert, alert}));
    EXPECT_EQ(contents(path), before);
}

TEST_F(DataStore, GuardedSaveNoticesAFileTouchedFromOutside)
{
    ASSERT_NO_FATAL_FAILURE(openSqlite());
    const QByteArray before = contents(path);
    utimbuf times{1000000000, 1000000000};
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);

    addItem(context, "x");
    store->save();
    ASSERT_EQ(dialogs->requests().size(), 1);
    EXPECT_EQ(contents(path), before);
    EXPECT_TRUE(context->hasChanges());
}

TEST_F(DataStore, AFailedSaveIsLoggedAndKeepsTheChanges)
{
    ASSERT_NO_FATAL_FAILURE(openSqlite());
    const double opened = store->lastmdate();
    const QByteArray before = contents(path);
    addItem(context, "x");

    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit none = old;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &none), 0);
    tessivar::test::LogCapture log;
    store->save();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);

    const QStringList unresolved = log.messages().filter(S("Unresolved error "));
    ASSERT_EQ(unresolved.size(), 1);
    EXPECT_TRUE(unresolved.first().startsWith(S("Unresolved error ")));
    EXPECT_TRUE(unresolved.first().contains(path));
    EXPECT_TRUE(context->hasChanges());
    EXPECT_EQ(store->lastmdate(), opened);
    EXPECT_EQ(contents(path), before);
    EXPECT_TRUE(dialogs->events().isEmpty());

    // The file did not change, so the next save goes through.
    store->save();
    EXPECT_FALSE(context->hasChanges());
    EXPECT_NE(contents(path), before);
}

TEST_F(DataStore, ARegisteredModelIsTheStoresModel)
{
    register_managed_object_model(S("Journalish"), [] {
        auto m = std::make_shared<platform::Model>(S("Journalish"), 1);
        m->addEntity(S("JournalEntry")).addAttribute(S("recid"), platform::AttributeType::String);
        return std::shared_ptr<const platform::Model>(m);
    });
    detail::MYDataStore journalish(S("Journalish"), S("NSInMemoryStoreType"));
    ObjectContext* own = journalish.managedObjectContext();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->insertNewObject(S("JournalEntry")), nullptr);
    EXPECT_EQ(managed_object_model(S("Journalish")),
              journalish.managedObjectModel()); // declared once, shared
    EXPECT_EQ(managed_object_model(S("Unregistered")), nullptr);
}
