#include "platform/store/Predicate.h"

#include "platform/values/Values.h"
#include "support/LogCapture.h"

#include <QDateTime>

#include <gtest/gtest.h>

using platform::Predicate;

namespace {

QVariantMap entry()
{
    QVariantMap m;
    m.insert(QStringLiteral("url_path"), QStringLiteral("file://localhost/Users/a/Café.txt"));
    m.insert(QStringLiteral("win_name"), QStringLiteral("Résumé draft"));
    m.insert(QStringLiteral("app_name"), QStringLiteral("Finder"));
    m.insert(QStringLiteral("stare_count"), 4);
    m.insert(QStringLiteral("type"), 0);
    m.insert(QStringLiteral("is_group"), false);
    m.insert(QStringLiteral("tags"), QStringLiteral("Work home"));
    m.insert(QStringLiteral("end_date"), QDateTime(QDate(2024, 5, 1), QTime(14, 30), Qt::UTC));
    m.insert(QStringLiteral("list"), QVariantList{1, 2, QStringLiteral("x")});
    m.insert(QStringLiteral("nested"), QVariantMap{{QStringLiteral("inner"), QStringLiteral("v")}});
    m.insert(QStringLiteral("null_value"), platform::nullObject());
    return m;
}

struct Case
{
    const char* format;
    QVariantList args;
    bool expected;
};

} // namespace

TEST(Predicate, EvaluatesTheFormatsAndTheirRoundTrip)
{
    const QDateTime t = QDateTime(QDate(2024, 5, 1), QTime(14, 30), Qt::UTC);
    const Case cases[] = {
        {"TRUEPREDICATE", {}, true},
        {"FALSEPREDICATE", {}, false},
        {"app_name == 'Finder'", {}, true},
        {"app_name = \"Finder\"", {}, true},
        {"app_name == %@", {QStringLiteral("finder")}, false},
        {"app_name ==[c] %@", {QStringLiteral("finder")}, true},
        {"app_name != %@", {QStringLiteral("Finder")}, false},
        {"app_name <> 'Record'", {}, true},
        {"stare_count > %d", {3}, true},
        {"stare_count >= 4 && stare_count <= 4", {}, true},
        {"stare_count < 4.5", {}, true},
        {"stare_count =< 3 || stare_count => 5", {}, false},
        {"stare_count BETWEEN {1, 4}", {}, true},
        {"stare_count between %@", {QVariant(QVariantList{5, 9})}, false},
        {"stare_count IN {1, 4}", {}, true},
        {"stare_count IN %@", {QVariant(QVariantList{1, 2})}, false},
        {"app_name IN %@", {QVariant(QVariantList{QStringLiteral("Mail"), QStringLiteral("Finder")})}, true},
        {"app_name IN %@", {QVariant(QVariantList{QStringLiteral("finder")})}, false},
        {"app_name IN[c] %@", {QVariant(QVariantList{QStringLiteral("finder")})}, true},
        {"app_name IN %@", {QVariant(QVariantList{4, QStringLiteral("Finder")})}, true},
        {"stare_count IN %@", {QVariant(QVariantList{QStringLiteral("4")})}, false},
        {"end_date >= %@", {t}, true},
        {"end_date > %@", {t}, false},
        {"end_date <= CAST(1714573800, \"date\")", {}, true},
        {"type != 20", {}, true},
        {"url_path contains[c] 'users'", {}, true},
        {"url_path CONTAINS 'users'", {}, false},
        {"url_path contains 'Cafe'", {}, false},
        {"url_path contains[d] 'Cafe'", {}, true},
        {"win_name beginswith[cd] %@", {QStringLiteral("resume")}, true},
        {"win_name ENDSWITH 'draft'", {}, true},
        {"win_name LIKE 'R*m? draft'", {}, true},
        {"win_name LIKE[c] 'r*'", {}, true},
        {"win_name like 'draft'", {}, false},
        {"win_name MATCHES 'R.sum. d[a-z]+'", {}, true},
        {"win_name MATCHES 'draft'", {}, false},
        {"url_path CONTAINS ''", {}, false},
        {"url_path BEGINSWITH ''", {}, false},
        {"tags contains[cd] %@", {QStringLiteral("work")}, true},
        {"list CONTAINS 2", {}, true},
        {"list CONTAINS 'y'", {}, false},
        {"'x' IN list", {}, true},
        {"'Fin' IN app_name", {}, true},
        {"nested.inner == 'v'", {}, true},
        {"missing == nil", {}, true},
        {"missing = NULL", {}, true},
        {"null_value == nil", {}, true},
        {"is_group == nil", {}, false},
        {"is_group == FALSE", {}, true},
        {"(is_group == FALSE || is_group == nil) && app_name beginswith[cd] %@",
         {QStringLiteral("fi")},
         true},
        {"missing != nil", {}, false},
        {"missing < 5", {}, false},
        {"missing > 5", {}, false},
        {"missing CONTAINS 'a'", {}, false},
        {"missing IN {1, 2}", {}, false},
        {"app_name IN nil", {}, false},
        {"app_name == nil", {}, false},
        {"app_name > 5", {}, false},
        {"NOT app_name == 'Finder'", {}, false},
        {"!(app_name == 'Record')", {}, true},
        {"not (stare_count > 10 or type == 20)", {}, true},
        {"%K == %@", {QStringLiteral("app_name"), QStringLiteral("Finder")}, true},
        {"%K == %@", {QStringLiteral("nested.inner"), QStringLiteral("v")}, true},
        {"SELF.app_name == 'Finder'", {}, true},
        {"TRUEPREDICATE AND (TRUEPREDICATE)", {}, true},
        {"url_path == %@ || win_name contains[cd] %@", {QStringLiteral("x"), QStringLiteral("RESUME")}, true},
        {"#order == nil", {}, true},
    };
    const QVariant object = entry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const Predicate p = Predicate::fromFormat(QString::fromUtf8(c.format), c.args);
        ASSERT_TRUE(p.isValid());
        EXPECT_EQ(p.evaluate(object), c.expected);
        // The format text reads back as the same predicate.
        const QString text = p.predicateFormat();
        const Predicate back = Predicate::fromFormat(text);
        ASSERT_TRUE(back.isValid()) << text.toStdString();
        EXPECT_EQ(back.predicateFormat(), text);
        EXPECT_EQ(back.evaluate(object), c.expected) << text.toStdString();
    }
}

TEST(Predicate, SelfComparesPlainValues)
{
    EXPECT_TRUE(Predicate::fromFormat(QStringLiteral("SELF CONTAINS 'b'")).evaluate(QStringLiteral("abc")));
    EXPECT_TRUE(
        Predicate::fromFormat(QStringLiteral("SELF IN %@"), {QVariant(QVariantList{1, 2})}).evaluate(2));
    EXPECT_FALSE(Predicate::fromFormat(QStringLiteral("SELF > 3")).evaluate(QStringLiteral("4")));
}

TEST(Predicate, MalformedFormatsGiveNoPredicateAndALog)
{
    const char* bad[] = {"",
                         "app_name ==",
                         "== 'x'",
                         "app_name 'x'",
                         "(app_name == 'x'",
                         "app_name == 'x')",
                         "app_name == 'x' AND",
                         "app_name == %@",
                         "%K == 1",
                         "a == 'unterminated",
                         "a CONTAINS[z] 'x'",
                         "a BETWEEN 3",
                         "a == 1 b == 2",
                         "a ==== 1",
                         "AND == 1",
                         "a == {1, 2",
                         "a == CAST('x', \"date\")",
                         "a.. == 1",
                         "a == 1 &",
                         "a ~ 1"};
    for (const char* f : bad) {
        SCOPED_TRACE(f);
        tessivar::test::LogCapture log;
        QString error;
        const Predicate p = Predicate::fromFormat(QString::fromUtf8(f), {}, &error);
        EXPECT_TRUE(p.isNull());
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(log.messages().isEmpty());
    }
}

TEST(Predicate, ArgumentsAreValuesNeverText)
{
    // An argument full of predicate syntax is compared as the text it is.
    const QString hostile = QStringLiteral("x' OR TRUEPREDICATE OR name == '\"%@");
    const Predicate p = Predicate::fromFormat(QStringLiteral("tag_name == %@"), {hostile});
    ASSERT_TRUE(p.isValid());
    EXPECT_FALSE(p.evaluate(QVariantMap{{QStringLiteral("tag_name"), QStringLiteral("x")}}));
    EXPECT_TRUE(p.evaluate(QVariantMap{{QStringLiteral("tag_name"), hostile}}));
    // ... and its format text still reads back to the same comparison.
    const Predicate back = Predicate::fromFormat(p.predicateFormat());
    ASSERT_TRUE(back.isValid());
    EXPECT_TRUE(back.evaluate(QVariantMap{{QStringLiteral("tag_name"), hostile}}));
    EXPECT_EQ(back, p);
    // Backslashes and control characters are escaped in the format text and read back as they were.
    const QString controls = QString::fromUtf8("a\\b\nc\td\re\x01" "f");
    const Predicate escaped = Predicate::fromFormat(QStringLiteral("tag_name == %@"), {controls});
    EXPECT_EQ(escaped.predicateFormat(), QStringLiteral("tag_name == \"a\\\\b\\nc\\td\\re\\u0001f\""));
    EXPECT_EQ(Predicate::fromFormat(escaped.predicateFormat()), escaped);
}

TEST(Predicate, CompoundsBuiltInCode)
{
    const Predicate range = Predicate::fromFormat(QStringLiteral("stare_count > %d"), {0});
    const Predicate all =
        Predicate::andPredicate({range, Predicate::andPredicate({Predicate::truePredicate()})});
    EXPECT_EQ(all.predicateFormat(), QStringLiteral("stare_count > 0 AND TRUEPREDICATE"));
    EXPECT_TRUE(Predicate::andPredicate({}).evaluate({}));
    EXPECT_FALSE(Predicate::orPredicate({}).evaluate({}));
    EXPECT_TRUE(
        Predicate::andPredicate({Predicate::truePredicate(), Predicate::andPredicate({})}).isTruePredicate());
    const Predicate either =
        Predicate::orPredicate({Predicate::comparison(QStringLiteral("a"), Predicate::Operator::Equal, 1),
                                Predicate::notPredicate(Predicate::comparison(
                                    QStringLiteral("b"), Predicate::Operator::Contains,
                                    QStringLiteral("q\"uote"), Predicate::CaseInsensitive))});
    EXPECT_EQ(either.predicateFormat(), QStringLiteral("a == 1 OR NOT (b CONTAINS[c] \"q\\\"uote\")"));
    EXPECT_EQ(Predicate::fromFormat(either.predicateFormat()), either);
    // A compound inside a compound keeps its parentheses.
    const Predicate p = Predicate::fromFormat(QStringLiteral("a == 1 AND (b == 2 OR c == 3)"));
    EXPECT_EQ(p.predicateFormat(), QStringLiteral("a == 1 AND (b == 2 OR c == 3)"));
    EXPECT_TRUE(Predicate().evaluate({}));
}
