#include "platform/format/Format.h"
#include "platform/values/Values.h"

#include <gtest/gtest.h>

using platform::format;

TEST(Format, Conversions)
{
    struct Case {
        const char* fmt;
        QVariantList args;
        const char* out;
    } cases[] = {
        {"%@/x", {QStringLiteral("a")}, "a/x"},
        {"%d-%i-%ld", {1, 2, qint64(3)}, "1-2-3"},
        {"%u %lu", {7, 8}, "7 8"},
        {"%.2f|%f", {3.14159, 1.5}, "3.14|1.500000"},
        {"%x %X", {255, 255}, "ff FF"},
        {"100%%", {}, "100%"},
        {"%@", {platform::nil()}, "(null)"},
        {"%@ and %@", {QStringLiteral("one")}, "one and (null)"},
        {"%n%p%q", {1, 2, 3}, "%n%p%q"},
        {"trailing %", {}, "trailing %"},
        {"%s", {QStringLiteral("text")}, "text"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format(QString::fromUtf8(c.fmt), c.args), QString::fromUtf8(c.out)) << c.fmt;
}

TEST(Format, ArgumentTextIsNeverAFormat)
{
    EXPECT_EQ(format(QStringLiteral("%@"), {QStringLiteral("%@ %d %n")}), QStringLiteral("%@ %d %n"));
}
