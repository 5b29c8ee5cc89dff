#include "platform/fulltext/FullTextQuery.h"

#include <gtest/gtest.h>

#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << text.toStdString();
}
QT_END_NAMESPACE

using namespace platform;

namespace {

struct Case
{
    const char* query;
    const char* expression;
};

} // namespace

TEST(FullTextQuery, Translation)
{
    const Case cases[] = {
        // the search field's syntax
        {"cat", R"("cat")"},
        {"cat dog", R"("cat" AND "dog")"},
        {"cat AND dog", R"("cat" AND "dog")"},
        {"cat & dog", R"("cat" AND "dog")"},
        {R"("big cat" dog)", R"("big cat" AND "dog")"},
        {"cat | dog", R"("cat" OR "dog")"},
        {"cat|dog", R"("cat" OR "dog")"},
        {"cat OR dog", R"("cat" OR "dog")"},
        {"cat or dog", R"("cat" AND "or" AND "dog")"},
        {"cat !dog", R"("cat" NOT "dog")"},
        {"cat NOT dog", R"("cat" NOT "dog")"},
        {"a b !c NOT d", R"(("a" AND "b") NOT ("c" OR "d"))"},
        {"a b | c", R"(("a" AND "b") OR "c")"},
        {"a | b !c", R"("a" OR ("b" NOT "c"))"},
        {"! ! cat", R"("cat")"},
        {"wow! cat", R"("wow!" AND "cat")"},
        {"cat*", R"("cat"*)"},
        {"cat** dog", R"("cat"* AND "dog")"},
        {R"("big ca"*)", R"("big ca"*)"},
        // only negations, only operators or only punctuation: nothing to search
        {"", ""},
        {" \t\n", ""},
        {"!cat", ""},
        {"NOT cat | dog", R"("dog")"},
        {"OR", ""},
        {"| AND ! NOT", ""},
        {"a OR", R"("a")"},
        {"*", ""},
        {"** cat", R"("cat")"},
        {"-", ""},
        {"()", ""},
        {R"(")", ""},
        {R"("")", ""},
        // FTS5's own syntax and SQL are words, quoted
        {"-cat", R"("-cat")"},
        {"title:x", R"("title:x")"},
        {"NEAR(a b, 2)", R"q("NEAR(a" AND "b," AND "2)")q"},
        {"a NEAR b", R"("a" AND "NEAR" AND "b")"},
        {"(cat OR dog)", R"q("(cat" OR "dog)")q"},
        {"^cat +dog", R"("^cat" AND "+dog")"},
        {"{text}: cat", R"("{text}:" AND "cat")"},
        {R"("big cat)", R"("big cat")"},
        {R"(cat ")", R"("cat")"},
        {R"(ab"cd)", R"("ab" AND "cd")"},
        {R"(x" OR "y)", R"("x" AND " OR " AND "y")"},
        {"'; DROP TABLE documents; --", R"("DROP" AND "TABLE" AND "documents;")"},
        {"café naïve", R"("café" AND "naïve")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fullTextMatchExpression(QString::fromUtf8(c.query)), QString::fromUtf8(c.expression))
            << c.query;
}

TEST(FullTextQuery, ControlCharactersSeparateWords)
{
    const QString query = QStringLiteral("a") + QChar(0) +
                          QStringLiteral("b\x01"
                                         "c");
    EXPECT_EQ(fullTextMatchExpression(query), QStringLiteral(R"("a" AND "b" AND "c")"));
}

TEST(FullTextQuery, LettersBeyondTheBasicPlaneAreWords)
{
    // U+10400, a letter encoded as a surrogate pair; U+1F600, a symbol
    const QString letter = QString::fromUcs4(U"\U00010400");
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    EXPECT_EQ(fullTextMatchExpression(letter), QString(u'"' + letter + u'"'));
    EXPECT_EQ(fullTextMatchExpression(emoji), QString());
}
