#include "platform/events/MethodInvoker.h"
#include "platform/events/Notification.h"
#include "platform/values/Values.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class Base : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE QString who() const { return QStringLiteral("base"); }
    Q_INVOKABLE QString inherited() const { return QStringLiteral("from base"); }
};

class Target : public Base
{
    Q_OBJECT
public:
    QVariantList seen;

    Q_INVOKABLE int add(int a, int b) { return a + b; }
    Q_INVOKABLE QString upper(const QString& s) { return s.toUpper(); }
    Q_INVOKABLE QVariant echo(const QVariant& v) { return v; }
    Q_INVOKABLE QObject* self(Target* t) { return t; }
    Q_INVOKABLE QString who() const { return QStringLiteral("target"); }
    Q_INVOKABLE QString notified(const platform::Notification& n) { return n.name; }
    // Default arguments make a clone with fewer parameters; the full one must be chosen.
    Q_INVOKABLE void optional(const QVariant& a, const QVariant& b = QVariant()) { seen = {a, b}; }

public slots:
    void record(const QVariant& v) { seen.append(v); }
};

} // namespace

TEST(MethodInvoker, ConvertsArgumentsAndResults)
{
    Target t;
    Base other;
    struct Case
    {
        const char* method;
        QVariantList args;
        QVariant expected;
    };
    const QList<Case> cases = {
        {"add", {2, 3}, 5},
        {"add", {2}, 2},                                      // a missing argument is nil, here 0
        {"add", {QStringLiteral("4"), 5, 99}, 9},             // texts convert, extra arguments are dropped
        {"upper", {QStringLiteral("ab")}, QStringLiteral("AB")},
        {"echo", {}, QVariant()},                             // nil stays nil for a QVariant parameter
        {"echo", {nullObject()}, nullObject()},
        {"echo", {QVariantList{1, 2}}, QVariantList{1, 2}},
        {"who", {}, QStringLiteral("target")},                // the derived class answers first
        {"inherited", {}, QStringLiteral("from base")},
    };
    for (const Case& c : cases) {
        QVariant result = QStringLiteral("stale");
        ASSERT_TRUE(invokeMethod(&t, c.method, c.args, &result)) << c.method;
        EXPECT_TRUE(isEqual(result, c.expected)) << c.method << " gave " << qPrintable(description(result));
        EXPECT_EQ(isNullObject(result), isNullObject(c.expected)) << c.method;
    }

    QVariant result;
    ASSERT_TRUE(invokeMethod(&t, "self", {QVariant::fromValue<QObject*>(&t)}, &result));
    EXPECT_EQ(result.value<QObject*>(), &t);
    ASSERT_TRUE(invokeMethod(&t, "notified", {QVariant::fromValue(Notification{QStringLiteral("n"), {}, {}})}, &result));
    EXPECT_EQ(result.toString(), QStringLiteral("n"));
    ASSERT_TRUE(invokeMethod(&t, "record", {7}, &result));
    EXPECT_FALSE(result.isValid()); // no result
    EXPECT_EQ(t.seen, QVariantList{7});
}

TEST(MethodInvoker, RefusesWhatCannotBeCalled)
{
    Target t;
    Base other;
    QVariant result = 1;
    EXPECT_FALSE(invokeMethod(&t, "missing", {}, &result));
    EXPECT_FALSE(result.isValid());
    EXPECT_FALSE(invokeMethod(nullptr, "add", {1, 2}));
    EXPECT_FALSE(invokeMethod(&t, "upper", {QVariantMap{{QStringLiteral("k"), 1}}}));
    // A QObject of the wrong class does not fit a Target* parameter.
    EXPECT_FALSE(invokeMethod(&t, "self", {QVariant::fromValue<QObject*>(&other)}));
}

TEST(MethodInvoker, ChoosesTheFullOverload)
{
    Target t;
    EXPECT_EQ(findMethod(&t, "optional").parameterCount(), 2);
    ASSERT_TRUE(invokeMethod(&t, "optional", {1, 2}));
    EXPECT_EQ(t.seen, (QVariantList{1, 2}));
    ASSERT_TRUE(invokeMethod(&t, "optional", {1}));
    EXPECT_EQ(t.seen.size(), 2);
    EXPECT_FALSE(t.seen.at(1).isValid());
}

TEST(MethodInvoker, ArgumentsStopAtTheFirstNil)
{
    EXPECT_EQ(argumentsBeforeNil({1, 2, QVariant(), 3}), (QVariantList{1, 2}));
    EXPECT_TRUE(argumentsBeforeNil({QVariant(), 1}).isEmpty());
    // The null object is a value, not nil.
    EXPECT_EQ(argumentsBeforeNil({1, nullObject(), 2}).size(), 3);
}

#include "MethodInvoker_test.moc"
