#include "Stroven/foundation/NSIndexPath_ext.h"

#include <QStandardItemModel>

#include <gtest/gtest.h>

using stroven::NSIndexPath_ext::pathAsString;

TEST(NSIndexPath_ext, EachIndexFollowedBySlash)
{
    EXPECT_EQ(pathAsString(QList<int>{0, 3}), QStringLiteral("0/3/"));
    EXPECT_EQ(pathAsString(QList<int>{7}), QStringLiteral("7/"));
    EXPECT_EQ(pathAsString(QList<int>{}), QString());

    QStandardItemModel model;
    auto* top = new QStandardItem(QStringLiteral("top"));
    model.appendRow(new QStandardItem(QStringLiteral("first")));
    model.appendRow(top);
    for (int i = 0; i < 4; ++i)
        top->appendRow(new QStandardItem(QString::number(i)));
    EXPECT_EQ(pathAsString(top->child(3)->index()), QStringLiteral("1/3/"));
    EXPECT_EQ(pathAsString(QModelIndex()), QString());
}
