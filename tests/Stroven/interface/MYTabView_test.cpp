#include "Stroven/interface/MYTabView.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/interface/NSTabViewItem_ext.h"
#include "Stroven/interface/NSTabView_ext.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/events/WindowNotifications.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace stroven;

namespace {

platform::UserDefaults& defaults()
{
    return platform::UserDefaults::standard();
}

// A window holding a tab view of three pages; page 2 has a field as its focus proxy.
struct TabWindow
{
    QWidget window;
    MYTabView* tabs;
    QLineEdit* field;

    explicit TabWindow(const QString& name, bool sync = false)
    {
        auto* layout = new QVBoxLayout(&window);
        tabs = new MYTabView;
        layout->addWidget(tabs);
        for (int i = 0; i < 3; ++i)
            tabs->addTab(new QWidget, QStringLiteral("Tab %1").arg(i));
        field = new QLineEdit(tabs->widget(2));
        tabs->widget(2)->setFocusProxy(field);
        tabs->setAutosaveName(name);
        tabs->setSyncWindowSize(sync);
        window.setGeometry(100, 120, 500, 400);
        window.show();
        tabs->awakeFromNib();
    }
};

double stored(const QString& key)
{
    return defaults().objectForKey(key).toDouble();
}

} // namespace

TEST(MYTabView, SavesItsTabAndSizesUnderPerDocumentKeys)
{
    GlobalEnv::setValue(QStringLiteral("CURRENT_DOCUMENT_ID"), QStringLiteral("ABC"));
    {
        // Closed before any switch: the sizes go under tab -1.
        TabWindow t(QStringLiteral("Tabs@docid"));
        EXPECT_EQ(t.tabs->autosaveName(), QStringLiteral("Tabs@ABC"));
        EXPECT_TRUE(t.window.close());
        EXPECT_EQ(defaults().objectForKey(QStringLiteral("MYTabViewAutosave_Tabs@ABC")).toInt(), 0);
        EXPECT_EQ(stored(QStringLiteral("MYTabViewAutosave_Tabs@ABC_-1_w")), 500);
        EXPECT_EQ(stored(QStringLiteral("MYTabViewAutosave_Tabs@ABC_-1_h")), 400);
    }
    {
        TabWindow t(QStringLiteral("Tabs@docid"));
        t.tabs->setCurrentIndex(2);
        EXPECT_EQ(NSTabView_ext::indexOfSelectedTabView(t.tabs), 2);
        EXPECT_EQ(t.window.focusWidget(), t.field);
        t.window.resize(520, 410);
        NSTabViewItem_ext::selectThisTabViewItem(t.tabs->widget(1), nullptr);
        EXPECT_EQ(t.tabs->currentIndex(), 1);
        // No focus proxy: the focus goes to the window, out of the old page.
        EXPECT_NE(t.window.focusWidget(), t.field);
        EXPECT_EQ(stored(QStringLiteral("MYTabViewAutosave_Tabs@ABC_2_w")), 520);
        EXPECT_EQ(stored(QStringLiteral("MYTabViewAutosave_Tabs@ABC_2_h")), 410);
        t.window.close();
        EXPECT_EQ(defaults().objectForKey(QStringLiteral("MYTabViewAutosave_Tabs@ABC")).toInt(), 1);
    }
    // Loaded again: the saved tab is selected; an index that names no tab is ignored.
    TabWindow again(QStringLiteral("Tabs@docid"));
    EXPECT_EQ(again.tabs->currentIndex(), 1);
    defaults().setIntegerForKey(7, QStringLiteral("MYTabViewAutosave_Other"));
    TabWindow other(QStringLiteral("Other"));
    EXPECT_EQ(other.tabs->currentIndex(), 0);

    // Without a name nothing is saved.
    TabWindow unnamed{QString()};
    unnamed.tabs->setCurrentIndex(1);
    unnamed.window.close();
    EXPECT_FALSE(defaults().objectForKey(QStringLiteral("MYTabViewAutosave_")).isValid());
    EXPECT_FALSE(defaults().objectForKey(QStringLiteral("MYTabViewAutosave__0_w")).isValid());
}

TEST(MYTabView, SyncsTheWindowSizeKeepingItsTopEdge)
{
    struct Case
    {
        double w, h;
        QSize expected;
    };
    const Case cases[] = {
        {300, 250, {300, 250}},
        {10, 250, {500, 400}},
        {300, 10, {500, 400}},
        {0, 0, {500, 400}},
    };
    for (const Case& c : cases) {
        defaults().setDoubleForKey(c.w, QStringLiteral("MYTabViewAutosave_Sync_1_w"));
        defaults().setDoubleForKey(c.h, QStringLiteral("MYTabViewAutosave_Sync_1_h"));
        TabWindow t(QStringLiteral("Sync"), true);
        const int top = t.window.geometry().top();
        t.tabs->setCurrentIndex(1);
        QTest::qWait(400);
        EXPECT_EQ(t.window.size(), c.expected) << c.w << " " << c.h;
        EXPECT_EQ(t.window.geometry().top(), top);
    }
}
