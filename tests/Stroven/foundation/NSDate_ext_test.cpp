#include "Stroven/foundation/NSDate_ext.h"

#include <gtest/gtest.h>

using namespace stroven::NSDate_ext;

TEST(NSDate_ext, StrictComparisonsAndIntervalsAgo)
{
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1000000, Qt::UTC);
    const QDateTime later = t.addMSecs(1);
    EXPECT_TRUE(isAfter(later, t));
    EXPECT_FALSE(isAfter(t, t));
    EXPECT_FALSE(isBefore(t, t));
    EXPECT_TRUE(isBefore(t, later));
    EXPECT_FALSE(isAfter(t, QDateTime()));
    EXPECT_FALSE(isBefore(QDateTime(), t));

    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QDateTime ago = dateWithTimeIntervalAgo(3600.0);
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_GE(ago.toMSecsSinceEpoch(), before - 3600000);
    EXPECT_LE(ago.toMSecsSinceEpoch(), after - 3600000);
}
