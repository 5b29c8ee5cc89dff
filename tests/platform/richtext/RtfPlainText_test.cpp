#include "platform/richtext/RichText.h"

#include <gtest/gtest.h>

using platform::richtext::plainTextOfRtf;

namespace {

struct RtfCase
{
    const char* name;
    QByteArray rtf;
    const char* text; // UTF-8
};

TEST(RtfPlainText, ReadsTheTextAndSkipsTheRest)
{
    const RtfCase cases[] = {
        {"paragraphs and tabs", "{\\rtf1 one\\par two\\tab three\\line four\\\nfive}",
         "one\ntwo\tthree\nfour\nfive"},
        {"source line breaks are not text", "{\\rtf1 one\r\ntwo}", "onetwo"},
        {"delimiter blank is eaten", "{\\rtf1\\b bold\\b0  plain}", "bold plain"},
        {"code page bytes", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94}", "café € “q”"},
        {"unicode with fallback", "{\\rtf1 Sp\\u228 ?tzle}", "Spätzle"},
        {"unicode fallback of a code-page byte", "{\\rtf1 \\u8364\\'80 x}", "€ x"},
        {"uc0 has no fallback", "{\\rtf1\\uc0 \\u8364 x}", "€x"},
        {"uc2 skips two", "{\\rtf1\\uc2 \\u8364 ab x}", "€ x"},
        {"uc is scoped by its group", "{\\rtf1{\\uc0 \\u8364 a}\\u8364 bc}", "€a€c"},
        {"negative unicode", "{\\rtf1 \\u-3913 ?}", "\xef\x82\xb7"},
        {"surrogate pair", "{\\rtf1 \\u-10179 ?\\u-8704 ?}", "\xf0\x9f\x98\x80"},
        {"escaped braces and backslash", "{\\rtf1 \\{a\\}\\\\b}", "{a}\\b"},
        {"skipped tables",
         "{\\rtf1{\\fonttbl{\\f0 Helvetica;}}{\\colortbl;\\red0;}{\\stylesheet{Normal;}}Body}", "Body"},
        {"ignorable destinations", "{\\rtf1{\\*\\generator Writer;}{\\*\\unknownthing secret}Body}", "Body"},
        {"info is not text", "{\\rtf1{\\info{\\title T}{\\author A}}Body}", "Body"},
        {"field shows its result only", "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt shown}}}",
         "shown"},
        {"pictures are skipped", "{\\rtf1 a{\\pict\\pngblip 89504e47}b}", "ab"},
        {"binary data is skipped", "{\\rtf1 a{\\pict\\bin4 }{}}}b}", "ab"},
        {"special characters",
         "{\\rtf1 a\\emdash b\\endash c\\bullet\\lquote d\\rquote\\ldblquote e\\rdblquote}", "a—b–c•‘d’“e”"},
        {"non-breaking space and hyphens", "{\\rtf1 a\\~b\\-c\\_d}",
         "a\xc2\xa0"
         "bc-d"},
        {"table cells", "{\\rtf1 a\\cell b\\cell\\row c}", "a\tb\t\nc"},
        {"unbalanced end", "{\\rtf1 a}}} b", "a b"},
        {"unterminated", "{\\rtf1 a{\\b b", "ab"},
        {"leading blanks", "\n {\\rtf1 a}", "a"},
    };
    for (const RtfCase& c : cases) {
        const auto text = plainTextOfRtf(c.rtf);
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(*text, QString::fromUtf8(c.text)) << c.name;
    }
}

TEST(RtfPlainText, RefusesWhatIsNotRtf)
{
    for (const QByteArray& data :
         {QByteArray(), QByteArray("plain text"), QByteArray("{\\rtx1 a}"), QByteArray("rtf1")})
        EXPECT_FALSE(plainTextOfRtf(data).has_value()) << data.constData();
}

TEST(RtfPlainText, SurvivesHostileNesting)
{
    QByteArray rtf = "{\\rtf1 ";
    rtf += QByteArray(200000, '{') + "deep" + QByteArray(200000, '}') + "after}";
    EXPECT_EQ(plainTextOfRtf(rtf), QStringLiteral("deepafter"));
}

} // namespace
