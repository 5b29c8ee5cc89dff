#include "Stroven/foundation/NSURL_ext.h"

#include <QVariantMap>

#include <gtest/gtest.h>

using stroven::NSURL_ext::queryAsDictionary;

struct QueryCase
{
    const char* url;
    QVariant expected; // nil: no query
};

TEST(NSURL_ext, QueryAsDictionary)
{
    auto S = [](const char* s) { return QString::fromUtf8(s); };
    const QList<QueryCase> cases = {
        {"vovuzorad://add-journal?q=a%20b&n=1&q=c&flag", QVariantMap{{S("q"), S("c")}, {S("n"), S("1")}}},
        {"http://h/p", QVariant()},
        {"http://h/p?", QVariantMap()},
        {"http://h/?=x&a=&b=1+2", QVariantMap{{S("a"), S("")}, {S("b"), S("1+2")}}},
        {"http://h/?a=1=2&a%20b=%26%3D", QVariantMap{{S("a"), S("1=2")}, {S("a%20b"), S("&=")}}},
        {"http://h/?t=caf%C3%A9", QVariantMap{{S("t"), S("caf\xc3\xa9")}}},
        {"http://h/?t=ok&t=%FF", QVariantMap()},
        // A parsed URL holds no malformed escapes: a stray "%" stands for itself.
        {"http://h/?t=ok&t=%zz&u=1", QVariantMap{{S("t"), S("%zz")}, {S("u"), S("1")}}},
        {"http://h/?t=%4", QVariantMap{{S("t"), S("%4")}}},
    };
    for (const QueryCase& c : cases) {
        const QVariant got = queryAsDictionary(QUrl(S(c.url)));
        EXPECT_EQ(got.isValid(), c.expected.isValid()) << c.url;
        EXPECT_EQ(got.toMap(), c.expected.toMap()) << c.url;
    }
}
