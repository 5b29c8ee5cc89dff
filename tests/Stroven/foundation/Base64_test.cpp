#include "Stroven/foundation/Base64.h"

#include "StringsTestPrint.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace stroven::Base64;
using stroven::CodecError;

namespace {

QString t(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The name and reason the decoder raises for text, or "" when it does not raise.
QString raisedBy(const QString& text)
{
    try {
        (void)dataFromBasex64String(text);
    } catch (const CodecError& e) {
        return e.name() + u'|' + e.reason();
    }
    return QString();
}

} // namespace

TEST(Base64, Encode)
{
    struct Case
    {
        const char* bytes;
        const char* text;
    } cases[] = {{"Man", "TWFu"}, {"Ma", "TWE="}, {"M", "TQ=="}, {"", ""}, {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(basex64EncodedString(QByteArray(c.bytes)), t(c.text)) << c.bytes;
        EXPECT_EQ(basex64EncodedData(QByteArray(c.bytes)), QByteArray(c.text)) << c.bytes;
    }
    // The whole alphabet, and no line breaks however long the data.
    EXPECT_EQ(basex64EncodedString(QByteArray::fromHex("00108310518720928b30d38f41149351559761969b71d79f8218a"
                                                       "39259a7a29aabb2dbafc31cb3d35db7e39ebbf3dfbf")),
              t("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"));
    EXPECT_FALSE(basex64EncodedString(QByteArray(3000, 'x')).contains(u'\n'));
}

TEST(Base64, Decode)
{
    struct Case
    {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"TWFu", "Man"},    {"TW Fu\n", "Man"}, {"\r\n\tT-W#F%u", "Man"},
        {"TWE=", "Ma"},     {"TQ==", "M"},      {"TQ==TWFu", "M"},
        {"TWE=\n\n", "Ma"}, {"TQ=A", "M"},      {"====", ""},
        {"", ""},           {"  \n", ""},       {"Zm9v\nYmFy", "foobar"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dataFromBasex64String(t(c.text)), c.bytes) << c.text;
    EXPECT_EQ(dataFromBasex64String(QString::fromLatin1("TW\0Fu", 5)), QByteArray("Man"));
    EXPECT_EQ(initWithBasex64String(t("TWFu")), QByteArray("Man"));
}

TEST(Base64, DecodeRaises)
{
    const QString premature = t("Base64Error|Premature end of Base64 string");
    for (const char* text : {"TWF", "T", "TQ=", "TWFuT", "TW Fu T\n"})
        EXPECT_EQ(raisedBy(t(text)), premature) << text;
    EXPECT_EQ(raisedBy(t("TWFué")), t("InvalidParameter|Invalid parameter not satisfying: asciiData != nil"));
    EXPECT_EQ(raisedBy(t("TWFu")), QString());
    // The error is also a standard exception with the reason as its text.
    try {
        (void)dataFromBasex64String(t("TWF"));
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Premature end of Base64 string");
    }
}

TEST(Base64, RoundTripsEveryLength)
{
    for (int n = 0; n < 64; ++n) {
        QByteArray data(n, Qt::Uninitialized);
        for (char& b : data)
            b = char(QRandomGenerator::global()->bounded(256));
        EXPECT_EQ(dataFromBasex64String(basex64EncodedString(data)), data) << n;
        EXPECT_EQ(basex64EncodedData(data), data.toBase64()) << n;
    }
}
