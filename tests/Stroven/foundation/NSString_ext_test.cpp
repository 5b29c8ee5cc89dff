#include "Stroven/foundation/NSString_ext.h"

#include "StringsTestPrint.h"
#include "platform/values/Values.h"
#include "support/LogCapture.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using namespace stroven::NSString_ext;

namespace {

QString t(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList list(std::initializer_list<const char*> items)
{
    QStringList out;
    for (const char* i : items)
        out.append(t(i));
    return out;
}

} // namespace

// --- index searches and tests ---

TEST(NSString_ext, IndexSearches)
{
    const QString abc = t("a/b/c");
    EXPECT_EQ(indexOfString(abc, t("/")), 1);
    EXPECT_EQ(lastIndexOfString(abc, t("/")), 3);
    EXPECT_EQ(lastIndexOfString(abc, t("c")), 4);
    EXPECT_EQ(indexOfStringFrom(abc, t("/"), 2), 3);
    EXPECT_EQ(indexOfStringFrom(abc, t("/"), 3), 3);
    EXPECT_EQ(indexOfStringFrom(abc, t("a"), 1), -1);

    // Absent texts, the empty needle and a start past the end all answer -1.
    for (const QString& needle : {t("x"), QString(), t("")}) {
        EXPECT_EQ(indexOfString(abc, needle), -1) << needle.toStdString();
        EXPECT_EQ(lastIndexOfString(abc, needle), -1);
        EXPECT_EQ(indexOfStringFrom(abc, needle, 0), -1);
        EXPECT_EQ(indexOfStringOptions(abc, needle, 0), -1);
        EXPECT_FALSE(containsString(abc, needle));
        EXPECT_FALSE(startsWith(abc, needle));
        EXPECT_FALSE(endsWith(abc, needle));
    }
    EXPECT_EQ(indexOfStringFrom(abc, t("c"), 5), -1);
    EXPECT_EQ(indexOfStringFrom(abc, t("c"), 4000000000u), -1);
    EXPECT_EQ(indexOfString(QString(), t("a")), -1);

    EXPECT_TRUE(containsString(abc, t("b/c")));
    EXPECT_TRUE(startsWith(abc, t("a/")));
    EXPECT_FALSE(startsWith(abc, t("A/")));
    EXPECT_TRUE(endsWith(abc, t("/c")));
    EXPECT_TRUE(isNotEqualToString(abc, t("a/b")));
    EXPECT_FALSE(isNotEqualToString(abc, t("a/b/c")));

    // Indexes count UTF-16 units.
    EXPECT_EQ(indexOfString(t("😀é/"), t("/")), 3);
}

TEST(NSString_ext, IndexOfStringOptions)
{
    const QString s = t("Abc abc ABC");
    struct Case
    {
        const char* needle;
        unsigned options;
        int index;
    } cases[] = {
        {"abc", 0, 4},
        {"abc", LiteralSearch, 4},
        {"abc", CaseInsensitiveSearch, 0},
        {"abc", BackwardsSearch, 4},
        {"abc", CaseInsensitiveSearch | BackwardsSearch, 8},
        {"abc", AnchoredSearch, -1},
        {"abc", AnchoredSearch | CaseInsensitiveSearch, 0},
        {"ABC", AnchoredSearch | BackwardsSearch, 8},
        {"abc", AnchoredSearch | BackwardsSearch, -1},
        {"xyz", CaseInsensitiveSearch, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(indexOfStringOptions(s, t(c.needle), c.options), c.index) << c.needle << " " << c.options;
}

TEST(NSString_ext, Characters)
{
    EXPECT_EQ(indexOfCharacter(t("a/b/c"), u'/'), 1);
    EXPECT_EQ(indexOfCharacter(t("abc"), u'/'), -1);
    EXPECT_TRUE(containsCharacter(t("abc"), u'c'));
    EXPECT_FALSE(containsCharacter(t(""), u'c'));
    // Each unit of the receiver counts once per equal unit of the argument.
    EXPECT_EQ(countOfCharacters(t("a,b;c,"), t(",;")), 3);
    EXPECT_EQ(countOfCharacters(t("a,b"), t(",,")), 2);
    EXPECT_EQ(countOfCharacters(t("abc"), t("")), 0);
}

TEST(NSString_ext, IsEqualToStringIgnoringCase)
{
    EXPECT_TRUE(isEqualToStringIgnoringCase(t("ABC"), t("abc")));
    EXPECT_TRUE(isEqualToStringIgnoringCase(t("Éa"), t("éA")));
    EXPECT_FALSE(isEqualToStringIgnoringCase(t("abc"), t("abd")));
    EXPECT_FALSE(isEqualToStringIgnoringCase(t("abc"), platform::nil()));
    EXPECT_FALSE(isEqualToStringIgnoringCase(t(""), platform::nil()));
    EXPECT_FALSE(isEqualToStringIgnoringCase(t(""), platform::nullObject()));
    EXPECT_FALSE(isEqualToStringIgnoringCase(t("12"), QVariant(12)));
    EXPECT_TRUE(isEqualToStringIgnoringCase(t(""), QString()));
}

TEST(NSString_ext, IsWhitespaceCharacterAtIndex)
{
    const QString s = t("a \t\u00a0\u2028\fx\r");
    struct Case
    {
        qint64 index;
        bool white;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true},  {5, true},
                 {6, false}, {7, true}, {8, true}, {9, true}, {-1, true}, {-9000000000LL, true}};
    for (const auto& c : cases)
        EXPECT_EQ(isWhitespaceCharacterAtIndex(s, c.index), c.white) << c.index;
    EXPECT_TRUE(isWhitespaceCharacterAtIndex(QString(), 0));
}

// --- pieces ---

TEST(NSString_ext, Substrings)
{
    const QString s = t("abcdef");
    EXPECT_EQ(substringTo(s, 1, 3), t("bc"));
    EXPECT_EQ(substringTo(s, 0, 6), s);
    EXPECT_EQ(substringTo(s, 2, 2), t(""));
    // Out-of-range bounds are held to the text instead of failing.
    EXPECT_EQ(substringTo(s, 4, 100), t("ef"));
    EXPECT_EQ(substringTo(s, 5, 2), t(""));
    EXPECT_EQ(substringTo(s, 100, 200), t(""));
    EXPECT_EQ(substringBackToIndex(s, 2), t("abcd"));
    EXPECT_EQ(substringBackToIndex(s, 0), s);
    EXPECT_EQ(substringBackToIndex(s, 6), t(""));
    EXPECT_EQ(substringBackToIndex(s, 7), t(""));
}

TEST(NSString_ext, Split)
{
    struct Case
    {
        const char* text;
        std::optional<QString> separators;
        bool inclusive;
        QStringList pieces;
    } cases[] = {
        {"a,,b,", t(","), false, list({"a", "b"})},
        {",,", t(","), false, {}},
        {"", t(","), false, {}},
        {"", std::nullopt, false, {}},
        {"a b\tc\nd", std::nullopt, false, list({"a", "b", "c", "d"})},
        {"  a \n\n b  ", std::nullopt, false, list({"a", "b"})},
        {"a\rb c", std::nullopt, false, list({"a\rb", "c"})},
        {"a;b,c", t(",;"), false, list({"a", "b", "c"})},
        {"abc", t(""), false, list({"abc"})},
        {"a,b", t(","), true, list({"a", ",", "b"})},
        {",a", t(","), true, list({",", "a"})},
        {"a,,b", t(","), true, list({"a", ",", ",", "b"})},
        {"a b\n", std::nullopt, true, list({"a", " ", "b", "\n"})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitUsingInclusive(t(c.text), c.separators, c.inclusive), c.pieces) << c.text;
        if (!c.inclusive) {
            EXPECT_EQ(split(t(c.text), c.separators), c.pieces) << c.text;
        }
    }
    EXPECT_EQ(split(t("x y")), list({"x", "y"}));
}

TEST(NSString_ext, TrimAndNewlines)
{
    struct Case
    {
        const char* in;
        const char* out;
    } trims[] = {
        {" \t\n\rabc \r\n\t ", "abc"},
        {"a b", "a b"},
        {"   ", ""},
        {"", ""},
        // Only the four characters go: no-break space, form feed and vertical tab stay.
        {"\u00a0a\u00a0", "\u00a0a\u00a0"},
        {"\fa\v", "\fa\v"},
        {" \fa\v ", "\fa\v"},
    };
    for (const auto& c : trims)
        EXPECT_EQ(trim(t(c.in)), t(c.out)) << c.in;

    EXPECT_EQ(normalizeNL(t("a\r\nb\rc")), t("a\nb\nc"));
    EXPECT_EQ(normalizeNL(t("\r\r\n\n")), t("\n\n\n"));
    EXPECT_EQ(normalizeNL(t("plain")), t("plain"));
}

TEST(NSString_ext, CapitalizedFirstChar)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},       {"abc def", "Abc def"},
        {"Abc", "Abc"}, {"1abc", "1abc"},
        {"éa", "Éa"},   {"ǆa", "ǅa"},
        {"ßa", "Ssa"},  {"\xF0\x90\x90\xA8x", "\xF0\x90\x90\x80x"}, // a letter outside the BMP
        {"aBC", "ABC"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(capitalizedFirstChar(t(c.in)), t(c.out)) << c.in;
}

TEST(NSString_ext, StringByReplacingWith)
{
    EXPECT_EQ(stringByReplacingWith(t("a.b.c"), t("."), t("::")), t("a::b::c"));
    EXPECT_EQ(stringByReplacingWith(t("aaa"), t("aa"), t("x")), t("xa"));
    EXPECT_EQ(stringByReplacingWith(t("abc"), t("B"), t("x")), t("abc"));
    EXPECT_EQ(stringByReplacingWith(t("abc"), t("b"), t("")), t("ac"));
    // An empty search text has no occurrence.
    EXPECT_EQ(stringByReplacingWith(t("abc"), t(""), t("x")), t("abc"));
}

TEST(NSString_ext, GeneratedUUIDs)
{
    const QRegularExpression form(t("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    QSet<QString> seen;
    for (int i = 0; i < 100; ++i) {
        const QString uuid = stringByGeneratingUUID();
        EXPECT_TRUE(form.match(uuid).hasMatch()) << uuid.toStdString();
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 100);
}

// --- encodings ---

TEST(NSString_ext, URLEncoding)
{
    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"a b?c=d&e+f/g", "a%20b%3Fc%3Dd%26e%2Bf/g"},
        {"AZaz09-_.!~*'();/:@$,", "AZaz09-_.!~*'();/:@$,"},
        {"#%\"<>[]{}|\\^`", "%23%25%22%3C%3E%5B%5D%7B%7D%7C%5C%5E%60"},
        {"é€😀", "%C3%A9%E2%82%AC%F0%9F%98%80"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(URLEncodedString(t(c.in)), t(c.out)) << c.in;
        EXPECT_EQ(stringURLEncoded(t(c.in)), t(c.out)) << c.in;
        EXPECT_EQ(decodeURL(t(c.out)), t(c.in)) << c.out;
    }
    // URLEncodedString ends at a NUL; the class form escapes it.
    const QString withNul = QString::fromUtf8("a b\0c", 5);
    EXPECT_EQ(URLEncodedString(withNul), t("a%20b"));
    EXPECT_EQ(stringURLEncoded(withNul), t("a%20b%00c"));
}

TEST(NSString_ext, DecodeURL)
{
    EXPECT_EQ(decodeURL(t("a+b%2b")), t("a+b+"));
    EXPECT_EQ(decodeURL(t("%e2%82%ac")), t("€"));
    EXPECT_EQ(decodeURL(t("plain é")), t("plain é"));
    // A "%" that does not start an escape stays.
    EXPECT_EQ(decodeURL(t("100% %zz %4")), t("100% %zz %4"));
    // Escapes that do not form UTF-8 give nil.
    for (const char* bad : {"%FF", "%C3", "%C3%28", "%C0%AF", "%ED%A0%80", "a%80b"})
        EXPECT_EQ(decodeURL(t(bad)), std::nullopt) << bad;
}

TEST(NSString_ext, XMLEncoding)
{
    const QString raw = t("<a href=\"x?y=1&z='2'\">é</a>");
    const QString encoded = t("&lt;a href=&quot;x?y=1&amp;z=&apos;2&apos;&quot;&gt;é&lt;/a&gt;");
    EXPECT_EQ(XMLEncodedString(raw), encoded);
    EXPECT_EQ(stringXMLEncoded(raw), encoded);
    EXPECT_EQ(decodeXML(encoded), raw);

    struct Case
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"&#65;&#x42;&#X43;&#233;&#x1F600;", "ABCé😀"},
        // One pass only.
        {"&amp;lt;", "&lt;"},
        // Unknown entities, malformed and invalid references stay as they are.
        {"&nbsp; &foo; &#; &#x; &#-1; &#0; &#xD800; &#x110000; &#12a;",
         "&nbsp; &foo; &#; &#x; &#-1; &#0; &#xD800; &#x110000; &#12a;"},
        {"a & b && c;", "a & b && c;"},
        {"&&amp;", "&&"},
        {"&amp", "&amp"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodeXML(t(c.in)), t(c.out)) << c.in;
}

TEST(NSString_ext, MD5AndBytes)
{
    EXPECT_EQ(md5HexDigest(t("")), t("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(md5HexDigest(t("abc")), t("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(md5HexDigest(t("é")), t("66ddcd97cfdeabb2f6fb8a999b4bc76f")) << "digest of the UTF-8 bytes";
    // The digest ends at a NUL.
    EXPECT_EQ(md5HexDigest(QString::fromUtf8("abc\0def", 7)), md5HexDigest(t("abc")));
    EXPECT_EQ(dataAsUTF8EncodedString(t("aé")), QByteArray("a\xc3\xa9"));
    EXPECT_EQ(dataAsUTF8EncodedString(QString::fromUtf8("a\0b", 3)), QByteArray("a\0b", 3));
}

// --- regular expressions ---

TEST(NSString_ext, MatchFirst)
{
    EXPECT_EQ(matchFirst(t("ax12b"), t("x(\\d+)")), t("12"));
    // Without a group the whole receiver comes back, not the matched text.
    EXPECT_EQ(matchFirst(t("ax12b"), t("x\\d+")), t("ax12b"));
    EXPECT_EQ(matchFirst(t("ab"), t("x(\\d+)")), std::nullopt);
    EXPECT_EQ(matchFirst(t("ab"), t("(x)?(b)")), t(""));
    // A last group that took no part leaves the count at 1, so this is the whole receiver too.
    EXPECT_EQ(matchFirst(t("ab"), t("(x)?b")), t("ab"));
    EXPECT_EQ(matchFirst(t("xéy"), t("é(.)")), t("y"));
    EXPECT_EQ(matchFirst(t("a😀b"), t("a(.)b")), t("😀"));
    EXPECT_EQ(matchFirst(t("ÉCOLE"), t("(?i)(école)")), t("ÉCOLE"));
    EXPECT_TRUE(matches(t("path/to"), t("/t")));
    EXPECT_FALSE(matches(t("path"), t("^t")));
}

TEST(NSString_ext, MatchMultipleGroups)
{
    EXPECT_EQ(matchMultiple(t(" 12 m "), t("^\\s*(\\d+)\\s*([smhdw])\\s*$")), list({" 12 m ", "12", "m"}));
    EXPECT_EQ(matchMultiple(t("12"), t("^\\s*(\\d+)\\s*([smhdw])\\s*$")), std::nullopt);
    struct Case
    {
        const char* text;
        const char* pattern;
        QStringList pieces;
    } cases[] = {
        // A group that took no part stands as the empty text ...
        {"ac", "(a)(b)?(c)", list({"ac", "a", "", "c"})},
        // ... and groups after the last one that took part are absent.
        {"ab", "(a)(b)(x)?", list({"ab", "a", "b"})},
        {"b", "(a)?b", list({"b"})},
        {"abc", "b", list({"b"})},
        // Nine groups fit ...
        {"abcdefghi", "(a)(b)(c)(d)(e)(f)(g)(h)(i)",
         list({"abcdefghi", "a", "b", "c", "d", "e", "f", "g", "h", "i"})},
        // ... a tenth that takes part leaves the count at 0.
        {"abcdefghij", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)", {}},
        {"abcdefghi", "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)?",
         list({"abcdefghi", "a", "b", "c", "d", "e", "f", "g", "h", "i"})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(matchMultiple(t(c.text), t(c.pattern)), c.pieces) << c.pattern;

    // matchFirst still knows group 1 when a group above 9 took part.
    EXPECT_EQ(matchFirst(t("abcdefghij"), t("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)")), t("a"));
}

TEST(NSString_ext, SubjectEndsAtNul)
{
    const QString s = QString::fromUtf8("ab\0ab", 5);
    EXPECT_EQ(matchAll(s, t("a"))->size(), 1);
    EXPECT_FALSE(matches(QString::fromUtf8("x\0y", 3), t("y")));
    // The whole receiver (NUL included) comes back when nothing is replaced.
    EXPECT_EQ(stringByReplacingAllMatchesWith(s, t("z"), t("-")), s);
    EXPECT_EQ(stringByReplacingAllMatchesWith(s, t("b"), t("-")), t("a-"));
}

TEST(NSString_ext, LoneSurrogateStillSearches)
{
    const QString s = QString(QChar(0xd800)) + t("ab");
    EXPECT_TRUE(matches(s, t("ab$")));
    EXPECT_EQ(matchFirst(s, t("(b)")), t("b"));
}

TEST(NSString_ext, BadPatternIsLoggedAndAnswersNil)
{
    tessivar::test::LogCapture log;
    EXPECT_FALSE(matches(t("abc"), t("a(")));
    EXPECT_TRUE(
        log.messages().contains(t("PCRE compilation failed at offset 2: missing closing parenthesis")))
        << log.messages().join(u'|').toStdString();
    EXPECT_EQ(matchFirst(t("abc"), t("[")), std::nullopt);
    EXPECT_EQ(matchMultiple(t("abc"), t("*")), std::nullopt);
    EXPECT_EQ(matchAll(t("abc"), t("(?<")), std::nullopt);
    EXPECT_EQ(stringByReplacingAllMatchesWith(t("abc"), t("\\"), t("x")), std::nullopt);
    EXPECT_EQ(log.messages().size(), 5);
}

TEST(NSString_ext, RunawayBacktrackingStopsAsNoMatch)
{
    // Without a match limit this would backtrack 2^40 times.
    tessivar::test::LogCapture log;
    const QString subject = QString(40, u'a') + u'b';
    EXPECT_FALSE(matches(subject, t("^(a+)+$")));
    EXPECT_TRUE(log.contains(t("match limit exceeded")));
    EXPECT_TRUE(matches(t("aaa"), t("^(a+)+$")));
}

TEST(NSString_ext, MatchAll)
{
    using Matches = QList<QStringList>;
    EXPECT_EQ(matchAll(t("a1b22c333"), t("\\d+")), (Matches{list({"1"}), list({"22"}), list({"333"})}));
    EXPECT_EQ(matchAll(t("k=v; x=y"), t("(\\w)=(\\w)")),
              (Matches{list({"k=v", "k", "v"}), list({"x=y", "x", "y"})}));
    EXPECT_EQ(matchAll(t("abc"), t("\\d")), std::nullopt);
    // The next search starts where the last piece ends, so matches may overlap the previous one.
    EXPECT_EQ(matchAll(t("aaa"), t("(a)a")), (Matches{list({"aa", "a"}), list({"aa", "a"})}));
    // Empty matches move on by one character each, through the end of the text.
    EXPECT_EQ(matchAll(t("a1"), t("\\d*")), (Matches{list({""}), list({"1"}), list({""})}));
    EXPECT_EQ(matchAll(t("é😀"), t("")), (Matches{list({""}), list({""}), list({""})}));
    // A group inside a look-behind ends before the match: each match is still found once.
    EXPECT_EQ(matchAll(t("abab"), t("(?<=(a))b")), (Matches{list({"b", "a"}), list({"b", "a"})}));
    EXPECT_EQ(matchAll(t("aab"), t("(?<=(a))b")), (Matches{list({"b", "a"})}));
    // An empty match found after the search start is not found again.
    EXPECT_EQ(matchAll(t("ab"), t("(?=b)")), (Matches{list({""})}));
    // Matches whose groups do not fit count no pieces.
    EXPECT_EQ(matchAll(t("abcdefghijabcdefghij"), t("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)")), (Matches{{}, {}}));
}

TEST(NSString_ext, ReplaceAllMatches)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* with;
        const char* out;
    } cases[] = {
        {"a   b  c", "\\s{2,}", " ", "a b c"},
        {"abc", "x", "-", "abc"},
        {"abc", "b", "", "ac"},
        {"aXbXc", "X", "$1\\0", "a$1\\0b$1\\0c"}, // taken literally
        {"a(b)c", "\\((\\w)\\)", "[]", "a[]c"},
        {"école élan", "é", "e", "ecole elan"},
        {"x😀y😀", "😀", "-", "x-y-"},
        // Empty matches: the character after each is copied through, and the loop ends.
        {"abc", "x*", "-", "-a-b-c-"},
        {"a x", "x*", "-", "-a- --"},
        {"", "x*", "-", "-"},
        {"ab", "(?=b)", "-", "a-b"},
        {"é😀", "", "|", "|é|😀|"},
        {"abab", "(?<=a)b", "-", "a-a-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringByReplacingAllMatchesWith(t(c.text), t(c.pattern), t(c.with)), t(c.out))
            << c.text << " / " << c.pattern;
}

TEST(NSString_ext, ReplaceStopsAfter5000Matches)
{
    const QString text = QString(6000, u'a');
    EXPECT_EQ(stringByReplacingAllMatchesWith(text, t("a"), t("b")),
              QString(QString(5000, u'b') + QString(1000, u'a')));
    const QString spaced = QString(t("x ")).repeated(6000);
    EXPECT_EQ(stringByReplacingAllMatchesWith(spaced, t("x"), t("yy")),
              QString(QString(t("yy ")).repeated(5000) + QString(t("x ")).repeated(1000)));
    // Empty matches count as well.
    EXPECT_EQ(stringByReplacingAllMatchesWith(text, t(""), t("-"))->size(), 6000 + 5000);
}
