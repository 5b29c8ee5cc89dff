#include "Stroven/foundation/MYURLLink.h"

#include <QDir>

#include <gtest/gtest.h>

using stroven::MYURLLink;

TEST(MYURLLink, MadeFromTextOrPathWithItsName)
{
    const auto web =
        MYURLLink::URLWithStringAndName(QStringLiteral("https://example.com/a%20b"), QStringLiteral("A"));
    ASSERT_TRUE(web);
    EXPECT_EQ(web->stringValue(), QStringLiteral("https://example.com/a%20b"));
    EXPECT_EQ(web->name(), QStringLiteral("A"));
    EXPECT_FALSE(MYURLLink::URLWithStringAndName(QStringLiteral("https://a b/"), QStringLiteral("A")));
    EXPECT_FALSE(MYURLLink::URLWithStringAndName(QString(), QStringLiteral("A")));

    const auto file = MYURLLink::fileURLWithPathAndName(QStringLiteral("notes/x y.txt"), std::nullopt);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->url().toLocalFile(), QDir::currentPath() + QStringLiteral("/notes/x y.txt"));
    EXPECT_FALSE(file->name());
    EXPECT_FALSE(MYURLLink::fileURLWithPathAndName(QString(), QStringLiteral("A")));
}
