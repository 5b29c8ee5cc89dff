#include "Tessivar/journal/StandInPanels.h"

#include "JournalTesting.h"

#include <QDateTime>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tessivar;
using namespace tessivar::test;

TEST(StandInPanels, Top10ListsTheTenEntriesSeenLastAndToggles)
{
    TestJournal journal;
    const QDateTime base(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);
    for (int i = 0; i < 12; ++i) {
        JournalEntry* e = journal.entry(QStringLiteral("rec-%1").arg(i));
        e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("page %1").arg(i));
        // Out of order on purpose: the list sorts by when the entry was seen last.
        e->setValueForKey(QStringLiteral("end_date"), base.addSecs(60 * ((i * 5) % 12)));
    }
    platform::ObjectContext* context = nullptr;
    Top10PanelStandIn panel([&] { return context; });
    panel.showTop10Panel();
    EXPECT_TRUE(panel.isTop10PanelVisible());
    EXPECT_EQ(panel.list()->topLevelItemCount(), 0) << "no journal records";

    context = journal.context.get();
    panel.refresh();
    ASSERT_EQ(panel.list()->topLevelItemCount(), 10);
    // i*5 mod 12 is largest (11) for i = 7, then 10 for i = 2.
    EXPECT_EQ(panel.list()->topLevelItem(0)->text(0), QStringLiteral("page 7"));
    EXPECT_EQ(panel.list()->topLevelItem(1)->text(0), QStringLiteral("page 2"));

    panel.toggleTop10Panel();
    EXPECT_FALSE(panel.isTop10PanelVisible());
    panel.toggleTop10Panel();
    EXPECT_TRUE(panel.isTop10PanelVisible());
}
