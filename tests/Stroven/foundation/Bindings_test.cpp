#include "Stroven/foundation/Bindings.h"
#include "Stroven/foundation/mymacros.h"

#include "StringsTestPrint.h"
#include "platform/controllers/ObjectController.h"
#include "platform/controllers/ValueTransformer.h"
#include "support/LogCapture.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace stroven;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class Field : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value MEMBER value)
public:
    QVariant value;
};

class Upper : public platform::ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& v) const override { return v.toString().toUpper(); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& v) const override { return v.toString().toLower(); }
};

class Count : public platform::ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& v) const override { return v.toString().size(); }
};

} // namespace

PLATFORM_VALUE_TRANSFORMER(Upper, "BindingsTestUpper")

TEST(Bindings, BindPathFollowsTheObservedKeyPath)
{
    platform::ObjectController controller;
    controller.setContent(QVariantMap{{S("app_id"), S("com.a")}});
    Field field;
    bind_path(&field, S("value"), &controller, S("selection.app_id"));
    EXPECT_EQ(field.value.toString(), S("com.a"));

    ASSERT_TRUE(controller.setValueForKey(S("app_id"), S("com.b")));
    EXPECT_EQ(field.value.toString(), S("com.b"));
    controller.setContent(QVariantMap{{S("app_id"), S("com.c")}}); // a change further up the path
    EXPECT_EQ(field.value.toString(), S("com.c"));

    const auto info = Bindings::infoForBinding(&field, S("value"));
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->observedObject, &controller);
    EXPECT_EQ(info->observedKeyPath, S("selection.app_id"));
    EXPECT_EQ(Bindings::transformerOf(info->options), nullptr);

    Bindings::unbind(&field, S("value"));
    ASSERT_TRUE(controller.setValueForKey(S("app_id"), S("com.d")));
    EXPECT_EQ(field.value.toString(), S("com.c"));
    EXPECT_FALSE(Bindings::infoForBinding(&field, S("value")).has_value());
}

TEST(Bindings, EvalPathSetsThroughTheBindingAndItsTransformer)
{
    struct Case
    {
        const char* name;
        BindingOptions options;
        const char* stored;
        const char* logged;
    };
    static Count count;
    const Case cases[] = {
        {"no transformer", {}, "Mixed", nullptr},
        {"transformer by name", {nullptr, S("BindingsTestUpper")}, "mixed", nullptr},
        {"the null object is no name", {nullptr, platform::nullObject()}, "Mixed", nullptr},
        {"one-way transformer",
         {&count, {}},
         "Mixed",
         "WARNING: binding \"value\" has value transformer, but it doesn't allow reverse transformations in "
         "eval_path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ObjectController controller;
        controller.setContent(QVariantMap{{S("name"), S("x")}});
        Field field;
        Bindings::bind(&field, S("value"), &controller, S("selection.name"), c.options);
        tessivar::test::LogCapture log;
        eval_path(&field, S("value"), S("Mixed"));
        EXPECT_EQ(controller.valueForKey(S("name")).toString(), S(c.stored));
        EXPECT_EQ(log.messages(), c.logged ? QStringList({S(c.logged)}) : QStringList());
    }
}

TEST(Bindings, EvalPathWithoutABindingOrItsPartsSetsNothing)
{
    Field field;
    tessivar::test::LogCapture log;
    eval_path(&field, S("value"), 1); // not bound: nothing, silently
    EXPECT_TRUE(log.messages().isEmpty());

    auto* observed = new platform::ObjectController;
    bind_path(&field, S("value"), observed, S("selection.name"));
    delete observed;
    eval_path(&field, S("value"), 1);
    EXPECT_EQ(log.messages(),
              QStringList({S("ERROR: NSObservedObjectKey was nil for binding \"value\" in eval_path")}));

    log.clear();
    platform::ObjectController controller;
    bind_path(&field, S("enabled"), &controller, QString());
    eval_path(&field, S("enabled"), 1);
    EXPECT_EQ(log.messages(),
              QStringList({S("ERROR: NSObservedKeyPathKey was nil for binding \"enabled\" in eval_path")}));
}

TEST(Bindings, KeyPathWritesReachPlainObjectsToo)
{
    Field inner;
    Field outer;
    outer.value = QVariant::fromValue<QObject*>(&inner);
    EXPECT_TRUE(detail::setValueForKeyPath(QVariant::fromValue<QObject*>(&outer), S("value.value"), 5));
    EXPECT_EQ(inner.value, QVariant(5));
    EXPECT_FALSE(detail::setValueForKeyPath(QVariant(), S("value"), 5));
}

#include "Bindings_test.moc"
