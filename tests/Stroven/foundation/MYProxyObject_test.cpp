#include "Stroven/foundation/MYProxyObject.h"

#include "StringsTestPrint.h"
#include "Stroven/foundation/MyManagedObjectContext_ext.h"
#include "platform/store/ObjectContext.h"
#include "support/LogCapture.h"

#include <QObject>

#include <gtest/gtest.h>

using stroven::MYProxyObject;
using stroven::register_object_instance;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class Target : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
public:
    QString title;
    int calls = 0;
    Q_INVOKABLE QString greet(const QString& name)
    {
        ++calls;
        return S("hello ") + name;
    }
};

} // namespace

TEST(MYProxyObject, ForwardsByNameAndLogsWhatItForwards)
{
    Target target;
    MYProxyObject proxy;
    tessivar::test::LogCapture log;

    // No proxied object: logged, answered with nil.
    EXPECT_FALSE(proxy.invoke("greet", {S("x")}).isValid());
    EXPECT_EQ(log.messages(), QStringList({S("invoke:greet"), S("Warning: proxiedObject is nil!")}));

    log.clear();
    proxy.setProxiedObject(&target);
    EXPECT_EQ(proxy.invoke("greet", {S("Ann")}).toString(), S("hello Ann"));
    EXPECT_EQ(target.calls, 1);
    EXPECT_EQ(log.messages(), QStringList({S("invoke:greet")}));

    log.clear();
    EXPECT_FALSE(proxy.invoke("noSuchMethod").isValid());
    EXPECT_EQ(log.messages(), QStringList({S("invoke:noSuchMethod"),
                                           S("Object \"Target\" failed to respond to delegate message "
                                             "\"noSuchMethod\"!")}));
}

TEST(MYProxyObject, InstanceIdentifiersChooseTheProxiedObject)
{
    Target first, second;
    register_object_instance(S("journal-1"), &first);
    register_object_instance(S("journal-1"), &second); // a later registration replaces the earlier one
    MYProxyObject proxy;
    tessivar::test::LogCapture log;

    EXPECT_TRUE(proxy.setValueForKeyPath(S("instanceID"), S("journal-1")));
    EXPECT_EQ(proxy.proxiedObject(), &second);
    EXPECT_FALSE(proxy.setValueForKeyPath(S("instanceID"), S("never-registered")));
    EXPECT_EQ(proxy.proxiedObject(), &second);
    EXPECT_EQ(log.messages(), QStringList({S("key:instanceID"), S("key:instanceID"),
                                           S("instanceID never-registered not registered!")}));

    // Other key paths are set on the proxied object, and read from it.
    EXPECT_TRUE(proxy.setValueForKeyPath(S("title"), S("Work")));
    EXPECT_EQ(second.title, S("Work"));
    EXPECT_EQ(platform::valueForKey(QVariant::fromValue<QObject*>(&proxy), S("title")).toString(), S("Work"));

    // An object destroyed since it was registered is gone from the registry.
    {
        Target gone;
        register_object_instance(S("short-lived"), &gone);
    }
    log.clear();
    EXPECT_FALSE(proxy.setValueForKeyPath(S("instanceID"), S("short-lived")));
    EXPECT_TRUE(log.contains(S("instanceID short-lived not registered!")));
}

TEST(MYProxyObject, AContextRegisteredByInstanceIDIsReachedThroughAProxy)
{
    auto model = std::make_shared<platform::Model>(S("ProxyTest"), 1);
    model->addEntity(S("Item")).addAttribute(S("name"), platform::AttributeType::String);
    platform::ObjectContext context(model);
    stroven::MyManagedObjectContext_ext::setInstanceID(&context, S("ctx"));

    MYProxyObject proxy;
    ASSERT_TRUE(proxy.setValueForKeyPath(S("instanceID"), S("ctx")));
    EXPECT_EQ(proxy.proxiedObject(), &context);
    // Only slots and invokable methods can be reached by name.
    tessivar::test::LogCapture log;
    EXPECT_FALSE(proxy.invoke("hasChanges").isValid());
    EXPECT_TRUE(log.contains(
        S("Object \"platform::ObjectContext\" failed to respond to delegate message \"hasChanges\"!")));
}

#include "MYProxyObject_test.moc"
