#include "Tessivar/journal/StandInPanels.h"

#include "JournalTesting.h"

#include <QDateTime>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace tessivar;
using namespace tessivar::test;

TEST(StandInPanels, MasterIndexListsTheRecentJournalsAndOpensTheActivatedOne)
{
    const QList<QUrl> recent{QUrl::fromLocalFile(QStringLiteral("/srv/a/Work/Work.tessivar")),
                             QUrl::fromLocalFile(QStringLiteral("/srv/b/Home/Home.tessivar"))};
    QList<QUrl> opened;
    MasterIndexStandIn index([&] { return recent; }, [&](const QUrl& url) { opened << url; });
    EXPECT_TRUE(index.save());
    index.showWindows();
    ASSERT_EQ(index.list()->topLevelItemCount(), 2);
    EXPECT_EQ(index.list()->topLevelItem(1)->text(0), QStringLiteral("Home"));
    EXPECT_EQ(index.list()->topLevelItem(1)->text(1), QStringLiteral("/srv/b/Home"));
    emit index.list()->itemActivated(index.list()->topLevelItem(1), 0);
    EXPECT_EQ(opened, QList<QUrl>{recent.at(1)});
}
