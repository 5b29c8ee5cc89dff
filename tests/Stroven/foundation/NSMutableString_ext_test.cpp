#include "Stroven/foundation/NSMutableString_ext.h"

#include "support/LogCapture.h"

#include <QVariantMap>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace stroven;
using namespace stroven::NSMutableString_ext;

struct ExpandCase
{
    const char* label;
    QString text;
    QVariant dictionary;
    QString expected;
};

TEST(NSMutableString_ext, ExpansionAndEscapes)
{
    setenv("TESSIVAR_PROBE", "probe", 1);
    const QVariantMap dict{{QStringLiteral("APP_NAME"), QStringLiteral("Mine")},
                           {QStringLiteral("N"), 5},
                           {QStringLiteral("LOOP"), QStringLiteral("${APP_NAME}")},
                           {QStringLiteral("A${B"), QStringLiteral("ab")}};
    const QVariant none;
    const QList<ExpandCase> cases = {
        {"bundle name", QStringLiteral("${APP_NAME}.log"), none, QStringLiteral("Tessivar.log")},
        {"process environment", QStringLiteral("${TESSIVAR_PROBE}/x"), none, QStringLiteral("probe/x")},
        {"undefined", QStringLiteral("${NOT_DEFINED}/x"), none, QStringLiteral("/x")},
        {"empty name", QStringLiteral("a${}b"), none, QStringLiteral("ab")},
        {"several", QStringLiteral("${APP_NAME}-${TESSIVAR_PROBE}-${APP_NAME}"), none,
         QStringLiteral("Tessivar-probe-Tessivar")},
        {"escaped", QStringLiteral("x\\${APP_NAME}y"), none, QStringLiteral("x${APP_NAME}y")},
        {"escaped at index 1", QStringLiteral("\\${APP_NAME}"), none, QStringLiteral("${APP_NAME}")},
        {"escaped then plain", QStringLiteral("\\${A}${APP_NAME}"), none, QStringLiteral("${A}Tessivar")},
        {"backslash not before ${", QStringLiteral("a\\b${APP_NAME}"), none, QStringLiteral("a\\bTessivar")},
        {"first } ends the name", QStringLiteral("${A${B}}"), dict, QStringLiteral("ab}")},
        {"first } ends the name, unknown", QStringLiteral("<${A${B}>"), none, QStringLiteral("<>")},
        {"dictionary wins", QStringLiteral("${APP_NAME}"), dict, QStringLiteral("Mine")},
        {"dictionary misses fall through", QStringLiteral("${TESSIVAR_PROBE}"), dict,
         QStringLiteral("probe")},
        {"dictionary value by description", QStringLiteral("n=${N}"), dict, QStringLiteral("n=5")},
        {"inserted values are not scanned", QStringLiteral("${LOOP}!"), dict, QStringLiteral("${APP_NAME}!")},
    };
    for (const ExpandCase& c : cases) {
        QString s = c.text;
        EXPECT_EQ(expand(s, c.dictionary), 0) << c.label;
        EXPECT_EQ(s, c.expected) << c.label;
    }
}

TEST(NSMutableString_ext, TextWithoutReferencesIsNotRewritten)
{
    QString s = QStringLiteral("C:\\path\\$ {x} $x");
    const QChar* before = s.constData();
    expand(s);
    EXPECT_EQ(s, QStringLiteral("C:\\path\\$ {x} $x"));
    EXPECT_EQ(s.constData(), before);
}

TEST(NSMutableString_ext, UnterminatedReferenceIsLoggedAndKeptLiterally)
{
    tessivar::test::LogCapture log;
    QString s = QStringLiteral("a${B");
    expand(s);
    EXPECT_EQ(s, QStringLiteral("a${B"));
    EXPECT_TRUE(log.contains(QStringLiteral("a${B has no closing brace. Opening brace at position 1")));

    log.clear();
    s = QStringLiteral("${APP_NAME}-\\${B");
    expand(s);
    EXPECT_EQ(s, QStringLiteral("Tessivar-\\${B"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("${APP_NAME}-\\${B has no closing brace. Opening brace at position 13")));
}

TEST(NSMutableString_ext, ReplacePrependAndValue)
{
    QString s = QStringLiteral("aaaa-Aa");
    EXPECT_EQ(replaceWith(s, QStringLiteral("aa"), QStringLiteral("b")), 2);
    EXPECT_EQ(s, QStringLiteral("bb-Aa"));
    EXPECT_EQ(replaceWith(s, QString(), QStringLiteral("x")), 0);
    EXPECT_EQ(replaceWith(s, QStringLiteral("zz"), QStringLiteral("x")), 0);
    EXPECT_EQ(s, QStringLiteral("bb-Aa"));

    prependString(s, QString());
    EXPECT_EQ(s, QStringLiteral("bb-Aa"));
    prependString(s, QStringLiteral(">"));
    EXPECT_EQ(s, QStringLiteral(">bb-Aa"));

    EXPECT_EQ(&stringValue(s), &s);
    setStringValue(s, QStringLiteral("new"));
    EXPECT_EQ(s, QStringLiteral("new"));
}
