#include "Stroven/foundation/NSURLRequest_ext.h"

#include <gtest/gtest.h>

using namespace stroven;

TEST(NSURLRequest_ext, BasicAuthentication)
{
    platform::URLRequest request(QUrl(QStringLiteral("http://h/")));
    NSURLRequest_ext::setBasicAuthenticationUserPassword(request, QStringLiteral(""), QStringLiteral(""));
    EXPECT_EQ(request.header("authorization"), QByteArray("Basic Og=="));
    NSURLRequest_ext::setBasicAuthenticationUserPassword(request, QStringLiteral("u"), QStringLiteral("p"));
    EXPECT_EQ(request.header("Authorization"), QByteArray("Basic dTpw"));
    EXPECT_EQ(request.headers.size(), 1);
}

TEST(NSURLRequest_ext, AllBodyFields)
{
    auto fields = [](std::optional<QByteArray> body) {
        platform::URLRequest request;
        request.body = body;
        return NSURLRequest_ext::allBodyFields(request);
    };
    EXPECT_EQ(fields(QByteArray("x=1&y=a%20b&=z&w")),
              (QVariantMap{{QStringLiteral("x"), QStringLiteral("1")}, {QStringLiteral("y"), QStringLiteral("a b")}}));
    EXPECT_EQ(fields(QByteArray("x=1&x=2")), (QVariantMap{{QStringLiteral("x"), QStringLiteral("2")}}));
    EXPECT_EQ(fields(QByteArray("x=1&y=2&x=%ff")), (QVariantMap{{QStringLiteral("y"), QStringLiteral("2")}}));
    EXPECT_EQ(fields(QByteArray("v=a=b+c")), (QVariantMap{{QStringLiteral("v"), QStringLiteral("a=b+c")}}));
    EXPECT_FALSE(fields(std::nullopt));
    EXPECT_FALSE(fields(QByteArray("x=\xff")));
}
