#include "Stroven/foundation/NSData_ext.h"

#include "StringsTestPrint.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace stroven::NSData_ext;

namespace {

QString t(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(NSData_ext, Base32Encode)
{
    struct Case
    {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""},
                 {"f", "MY"},
                 {"fo", "MZXQ"},
                 {"foo", "MZXW6"},
                 {"foob", "MZXW6YQ"},
                 {"fooba", "MZXW6YTB"},
                 {"foobar", "MZXW6YTBOI"}};
    for (const auto& c : cases) {
        EXPECT_EQ(basex32EncodedString(QByteArray(c.bytes)), t(c.text)) << c.bytes;
        EXPECT_EQ(dataFromBasex32String(t(c.text)), QByteArray(c.bytes)) << c.text;
    }
    EXPECT_EQ(basex32EncodedString(QByteArray(5, '\0')), t("AAAAAAAA"));
    EXPECT_EQ(basex32EncodedString(QByteArray(5, '\xff')), t("77777777"));
    EXPECT_EQ(basex32EncodedString(QByteArray(1, '\xff')), t("74"));
}

TEST(NSData_ext, Base32Decode)
{
    EXPECT_EQ(dataFromBasex32String(t("mzxw6ytboi")), QByteArray("foobar"));
    EXPECT_EQ(dataFromBasex32String(t("MzXw6YtBoI")), QByteArray("foobar"));
    EXPECT_EQ(dataFromBasex32String(t("")), QByteArray(""));
    // Lengths of 1, 3 or 6 modulo 8, characters outside the alphabet, non-ASCII text and left-over bits.
    for (const char* bad : {"M", "MZX", "MZXW6Y", "MZXW6YTBO", "MY======", "MY=", "M1", "MZXW6YT1", "MZ",
                            "MZXR", "MZXW7", "MZXW6YR", "M Y", "M\nY", "MYé", "éé", "[\\", "8Y", "MY`A"})
        EXPECT_EQ(dataFromBasex32String(t(bad)), std::nullopt) << bad;
}

TEST(NSData_ext, Base32RoundTripsEveryLength)
{
    for (int n = 0; n < 41; ++n) {
        QByteArray data(n, Qt::Uninitialized);
        for (char& b : data)
            b = char(QRandomGenerator::global()->bounded(256));
        const QString text = basex32EncodedString(data);
        EXPECT_EQ(text.size(), (8 * n + 4) / 5) << n;
        EXPECT_EQ(dataFromBasex32String(text), data) << n;
        EXPECT_EQ(dataFromBasex32String(text.toLower()), data) << n;
    }
}

TEST(NSData_ext, MD5)
{
    EXPECT_EQ(md5HexDigest(QByteArray()), t("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(md5HexDigest(QByteArray("The quick brown fox jumps over the lazy dog")),
              t("9e107d9d372bb6826bd81d3542a419d6"));
    // Data digests every byte, NULs included.
    EXPECT_EQ(md5HexDigest(QByteArray("\0", 1)), t("93b885adfe0da089cdf634904fd59f71"));
}

TEST(NSData_ext, UTF8String)
{
    EXPECT_EQ(UTF8String(QByteArray("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80")), t("aé€😀"));
    EXPECT_EQ(UTF8String(QByteArray()), t(""));
    EXPECT_EQ(UTF8String(QByteArray("a\0b", 3)), QString::fromUtf8("a\0b", 3));
    EXPECT_EQ(UTF8String(QByteArray("\xef\xbb\xbfx")), QString(QChar(0xfeff)) + u'x');
    for (const char* bad :
         {"\xff", "a\xc3", "\xc3\x28", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80"})
        EXPECT_EQ(UTF8String(QByteArray(bad)), std::nullopt) << QByteArray(bad).toHex().constData();
}
