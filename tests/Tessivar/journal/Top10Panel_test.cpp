// The Top-10 panel: its transformers (the related predicate, one entry per document, the cut to 25)
// and the panel itself with real widgets.
#include "Tessivar/journal/Top10PanelController.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Stroven/foundation/ValueArchive.h"
#include "Tessivar/journal/AppExecutor.h"
#include "Tessivar/journal/Top10Transformers.h"
#include "Tessivar/window/EntryPropertiesPopover.h"
#include "Tessivar/window/JournalLists.h"
#include "Tessivar/windows/VisualizationViews.h"
#include "Stroven/interface/MYWindow.h"
#include "platform/workspace/FakeWorkspace.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include "JournalTesting.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QStackedWidget>
#include <QTabWidget>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessivar;
using namespace tessivar::test;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

const QDateTime kBase(QDate(2026, 12, 18), QTime(9, 0), Qt::UTC);

QVariantMap entry(const QString& path, int minutes)
{
    return {{S("url_path"), path}, {S("end_date"), kBase.addSecs(60 * minutes)}};
}

TEST(Top10Transformers, ValuesAreCutToTheNewest25)
{
    Top10ValuesTransformer cut;
    EXPECT_FALSE(cut.transformedValue(QVariant()).isValid());
    for (int count : {24, 25, 26}) {
        QVariantList entries;
        for (int i = 0; i < count; ++i)
            entries << entry(QString::number(i), (i * 7) % count);
        const QVariantList out = cut.transformedValue(entries).toList();
        ASSERT_EQ(out.size(), std::min(count, 25)) << count;
        if (count < 25) {
            EXPECT_EQ(out, entries) << "unchanged";
            continue;
        }
        for (qsizetype i = 1; i < out.size(); ++i)
            EXPECT_GT(out[i - 1].toMap().value(S("end_date")).toDateTime(), out[i].toMap().value(S("end_date")).toDateTime());
        EXPECT_EQ(out.first().toMap().value(S("end_date")).toDateTime(), kBase.addSecs(60 * (count - 1)));
    }
}

TEST(Top10Transformers, OneEntryPerDocumentTheFirstStays)
{
    UniquePathTransformer unique;
    EXPECT_FALSE(unique.transformedValue(QVariant()).isValid());
    const QVariantList entries{entry(S("/Docs/Plan.txt"), 3), entry(S("  /docs/PLAN.TXT\t"), 2),
                               QVariantMap{{S("win_name"), S("no path")}}, entry(S("/docs/other.txt"), 1)};
    EXPECT_EQ(unique.transformedValue(entries).toList(), (QVariantList{entries[0], entries[3]}));
}

TEST(Top10Transformers, SiteBoundaries)
{
    struct Case
    {
        const char* url;
        bool same;
    };
    const Case cases[] = {{"http://example.com", true},           {"http://example.com/a", true},
                          {"http://example.com:8080/", true},     {"http://example.com?q", true},
                          {"http://example.com#top", true},       {"http://example.com.evil.net/x", false},
                          {"http://example.community/", false},   {"https://example.com/", false}};
    for (const Case& c : cases)
        EXPECT_EQ(RelatedPredicateTransformer::sameSite(S(c.url), S("http://example.com")), c.same) << c.url;
}

class RelatedPredicateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        related.context = [this] { return current; };
        related.frontPath = [this] { return path; };
    }
    platform::ManagedObject* add(TestJournal& journal, const char* recid, const char* urlPath, const char* app = "app")
    {
        JournalEntry* e = journal.entry(S(recid));
        e->setValueForKey(S("url_path"), S(urlPath));
        e->setValueForKey(S("app_id"), S(app));
        return e;
    }
    void relate(TestJournal& journal, const char* from, const char* to, int switches)
    {
        platform::ManagedObject* r = journal.context->insertNewObject(S("RelationEntry"));
        r->setValueForKey(S("fromEntry"), S(from));
        r->setValueForKey(S("toEntry"), S(to));
        r->setValueForKey(S("switch_count"), switches);
    }

    TestJournal journal, other;
    platform::ObjectContext* current = nullptr;
    QString path;
    RelatedPredicateTransformer related;
};

TEST_F(RelatedPredicateTest, RelatedRecidsFromBothDirectionsAboveFiveSwitches)
{
    EXPECT_EQ(related.transformedValue(QVariant()).value<platform::Predicate>(), platform::Predicate::falsePredicate());
    add(journal, "A", "/w/a.txt");
    add(journal, "W1", "http://example.com/one");
    add(journal, "W2", "http://example.com:80/two");
    add(journal, "EVIL", "http://example.com.evil.net/x");
    relate(journal, "A", "B", 6);
    relate(journal, "C", "A", 9);
    relate(journal, "A", "D", 5);
    relate(journal, "A", "B", 7);
    relate(journal, "W1", "E", 6);
    relate(journal, "F", "W2", 8);
    relate(journal, "EVIL", "G", 10);
    current = journal.context.get();

    EXPECT_EQ(related.relatedRecids(current, S("/w/a.txt")), (QStringList{S("B"), S("C"), S("B")}))
        << "5 is left out, repeats stay";
    QStringList web = related.relatedRecids(current, S("http://example.com/other"));
    web.sort();
    EXPECT_EQ(web, (QStringList{S("E"), S("F")}));

    path = S("/w/a.txt");
    const auto predicate = related.transformedValue(S("app")).value<platform::Predicate>();
    EXPECT_EQ(predicate, platform::Predicate::fromFormat(S("app_id == %@ || recid IN %@"),
                                                         {S("app"), QVariantList{S("B"), S("C"), S("B")}}));
}

TEST_F(RelatedPredicateTest, TheCacheIsKeyedByJournalAndPath)
{
    add(journal, "A", "/w/a.txt");
    relate(journal, "A", "B", 6);
    add(other, "A2", "/w/a.txt");
    relate(other, "Z", "A2", 6);
    current = journal.context.get();
    path = S("/w/a.txt");
    (void)related.transformedValue(S("app"));
    (void)related.transformedValue(S("app"));
    EXPECT_EQ(related.fetches(), 1);
    current = other.context.get();
    EXPECT_EQ(related.relatedRecids(current, path), QStringList{S("Z")});
    EXPECT_EQ(related.fetches(), 2);
}

class Top10PanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        globalContext.awakeFromNib();
        panel.context = [this]() -> platform::ObjectContext* { return current; };
        panel.awakeFromNib();
    }
    void TearDown() override { globalContext.setTo(S("top10_app_id"), QVariant()); }
    JournalEntry* add(const char* recid, const char* urlPath, const char* app, int minutes)
    {
        JournalEntry* e = journal.entry(S(recid));
        e->setValueForKey(S("url_path"), S(urlPath));
        e->setValueForKey(S("app_id"), S(app));
        e->setValueForKey(S("win_name"), S(recid));
        e->setValueForKey(S("end_date"), kBase.addSecs(60 * minutes));
        return e;
    }
    QStringList titles(QTreeView* table) const
    {
        QStringList out;
        for (int i = 0; i < table->model()->rowCount(); ++i)
            out << table->model()->index(i, 0).data().toString();
        return out;
    }

    stroven::MYGlobalContext globalContext;
    std::unique_ptr<TestJournal> owned = std::make_unique<TestJournal>();
    TestJournal& journal = *owned;
    platform::ObjectContext* current = journal.context.get();
    Top10PanelController panel;
};

TEST_F(Top10PanelTest, ListsFollowTheFrontApplicationNewestFirstOnePerDocument)
{
    add("old", "/d/one.txt", "editor", 1);
    add("new", "/d/one.txt", "editor", 5);
    JournalEntry* two = add("two", "/d/two.txt", "editor", 3);
    add("web", "http://example.com/", "browser", 9);
    for (int i = 0; i < 30; ++i)
        add(qPrintable(QStringLiteral("many%1").arg(i)), qPrintable(QStringLiteral("/m/%1").arg(i)), "many", i);
    EXPECT_EQ(panel.top10TableView()->model()->rowCount(), 0);
    EXPECT_EQ(panel.related10TableView()->model()->rowCount(), 0);

    globalContext.setTo(S("top10_app_id"), S("editor"));
    EXPECT_EQ(titles(panel.top10TableView()), (QStringList{S("new"), S("two")}));
    // A front document related to nothing: the application's entries only.
    globalContext.setTo(S("url_path"), S("http://nowhere.example/"));
    globalContext.setTo(S("top10_app_id"), S("editor"));
    EXPECT_EQ(titles(panel.related10TableView()), (QStringList{S("new"), S("two")}));

    globalContext.setTo(S("top10_app_id"), S("many"));
    EXPECT_EQ(panel.top10TableView()->model()->rowCount(), 25);
    EXPECT_EQ(titles(panel.top10TableView()).value(0), S("many29"));

    // An entry deleted on its own leaves the lists.
    globalContext.setTo(S("top10_app_id"), S("editor"));
    QPointer<JournalEntry> gone = two;
    current->deleteObject(two);
    for (int i = 0; i < 5 && gone; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ASSERT_FALSE(gone);
    EXPECT_EQ(titles(panel.top10TableView()), (QStringList{S("new")}));

    // The journal closes: the lists empty and nothing dangles.
    current = nullptr;
    owned.reset();
    EXPECT_EQ(panel.top10TableView()->model()->rowCount(), 0);
    EXPECT_TRUE(panel.top10JournalEntries()->content()->arrangedObjects().isEmpty());
    EXPECT_EQ(panel.top10JournalEntries()->selection(), nullptr);
}

TEST_F(Top10PanelTest, ThePanelsFrameIsKeptUnderItsAutosaveName)
{
    const QString key = stroven::MYWindow::frameKey(S("Top10Panel"));
    platform::UserDefaults::standard().setObjectForKey(S("40 50 333 222"), key);
    panel.showTop10Panel();
    EXPECT_EQ(panel.panel()->size(), QSize(333, 222));
    panel.panel()->resize(350, 240);
    EXPECT_TRUE(platform::UserDefaults::standard().stringForKey(key).endsWith(S(" 350 240")));

    // A damaged frame is ignored.
    platform::UserDefaults::standard().setObjectForKey(S("40 x 333 222"), key);
    Top10PanelController other;
    other.context = [] { return static_cast<platform::ObjectContext*>(nullptr); };
    other.awakeFromNib();
    other.showTop10Panel();
    EXPECT_EQ(other.panel()->size(), QSize(460, 300));
    platform::UserDefaults::standard().setObjectForKey(QVariant(), key);
}

TEST_F(Top10PanelTest, TheSortComesFromTheDefaults)
{
    platform::UserDefaults::standard().setObjectForKey(
        stroven::ValueArchive::archivedData(QVariantList{QVariantMap{{S("key"), S("win_name")}, {S("ascending"), true}}}),
        S("top10_table_descriptors"));
    add("b", "/d/b", "editor", 1);
    add("c", "/d/c", "editor", 3);
    add("a", "/d/a", "editor", 2);
    globalContext.setTo(S("top10_app_id"), S("editor"));
    EXPECT_EQ(titles(panel.top10TableView()), (QStringList{S("a"), S("b"), S("c")}));
    platform::UserDefaults::standard().setObjectForKey(QVariant(), S("top10_table_descriptors"));
}

TEST_F(Top10PanelTest, ActivationModeDecidesWhetherOpeningHidesThePanel)
{
    panel.toggleTop10Panel();
    EXPECT_TRUE(panel.isTop10PanelVisible());
    EXPECT_EQ(panel.activationMode(), 1);
    panel.didOpenURL(S("file:///x"));
    EXPECT_FALSE(panel.isTop10PanelVisible());
    EXPECT_EQ(panel.activationMode(), 0);

    panel.showTop10Panel();
    panel.didOpenURL(S("file:///x"));
    EXPECT_TRUE(panel.isTop10PanelVisible());

    panel.toggleTop10Panel();
    panel.windowDidResignKey();
    EXPECT_EQ(panel.activationMode(), 0);

    panel.showTop10Panel();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel.panel(), &escape);
    EXPECT_FALSE(panel.isTop10PanelVisible());
}

TEST_F(Top10PanelTest, AnActivatedRowOpensThroughTheOpenerWhichHidesAToggledPanel)
{
    platform::workspace::Workspace::setShared(std::make_unique<platform::workspace::FakeWorkspace>());
    AppExecutor executor;
    executor.delegate = &panel;
    panel.appExecutor = &executor;
    add("doc", "https://example.com/a", "firefox-esr", 1);
    globalContext.setTo(S("top10_app_id"), S("firefox-esr"));
    panel.toggleTop10Panel();
    QTreeView* table = panel.top10TableView();
    ASSERT_EQ(table->model()->rowCount(), 1);
    emit table->activated(table->model()->index(0, 0));
    auto& desktop = static_cast<platform::workspace::FakeWorkspace&>(platform::workspace::Workspace::shared());
    ASSERT_EQ(desktop.openedWith.size(), 1);
    EXPECT_EQ(desktop.openedWith[0].second, S("firefox-esr"));
    EXPECT_FALSE(panel.isTop10PanelVisible());
    platform::workspace::Workspace::setShared(nullptr);
}

TEST_F(Top10PanelTest, ModeTabsSwitchTogetherAndThePopoverEditsTheShownList)
{
    panel.setSelectedModeTab(1);
    EXPECT_EQ(panel.top10ModeTabs()->currentIndex(), 1);
    EXPECT_EQ(panel.relatedModeTabs()->currentIndex(), 1);
    // The thumbnail pages show the same entries as the lists.
    EXPECT_EQ(panel.top10ModeTabs()->currentWidget(), panel.top10ThumbnailView());
    EXPECT_EQ(panel.relatedModeTabs()->currentWidget(), panel.relatedThumbnailView());
    EXPECT_EQ(panel.top10ThumbnailView()->content(), panel.top10JournalEntries()->content());
    EXPECT_EQ(panel.relatedThumbnailView()->content(), panel.relatedJournalEntries()->content());
    panel.setSelectedModeTab(0);

    add("mine", "/d/mine", "editor", 1);
    add("theirs", "/d/theirs", "editor", 2);
    globalContext.setTo(S("top10_app_id"), S("editor"));
    panel.showTop10Panel();
    panel.mainTab()->setCurrentIndex(1);
    QTreeView* related = panel.related10TableView();
    ASSERT_EQ(related->model()->rowCount(), 2);
    related->setCurrentIndex(related->model()->index(1, 0));
    // The list's own "Properties…" opens it.
    QAction* properties = related->actions().value(0);
    ASSERT_TRUE(properties);
    properties->trigger();
    EntryPropertiesPopover* popover = panel.propertiesPopover();
    ASSERT_TRUE(popover && popover->isVisible());
    EXPECT_EQ(popover->representedObject(), panel.relatedJournalEntries()->content());
    EXPECT_EQ(panel.relatedJournalEntries()->selection()->valueForKey(S("win_name")), S("mine"));
    const QRect row = related->visualRect(related->model()->index(1, related->model()->columnCount() - 1));
    const QPoint rowRight = related->viewport()->mapToGlobal(QPoint(row.right(), row.center().y()));
    // Right of the row; moved up or down only as far as the screen needs.
    EXPECT_NEAR(popover->geometry().left(), rowRight.x(), 4);
    EXPECT_LE(popover->geometry().top(), rowRight.y());
    EXPECT_GE(popover->geometry().bottom(), rowRight.y());
    // What is typed there lands in the related list's entry, and only in it.
    popover->titleField()->selectAll();
    QTest::keyClicks(popover->titleField(), S("mine, renamed"));
    QTest::keyClick(popover->titleField(), Qt::Key_Return);
    EXPECT_FALSE(popover->isVisible());
    EXPECT_EQ(panel.relatedJournalEntries()->selection()->valueForKey(S("win_name")), S("mine, renamed"));
    EXPECT_EQ(titles(panel.top10TableView()).count(S("theirs")), 1);

    // On the Top-10 tab it edits that list's selection.
    panel.mainTab()->setCurrentIndex(0);
    panel.top10TableView()->setCurrentIndex(panel.top10TableView()->model()->index(0, 0));
    panel.showProperties();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_EQ(popover->representedObject(), panel.top10JournalEntries()->content());
    EXPECT_EQ(popover->entry(), panel.top10JournalEntries()->selection());
    if (const char* out = std::getenv("POPOVER_GRAB"))
        popover->grab().save(QString::fromLocal8Bit(out));
    popover->cancel();

    // Grab it for a look.
    if (const char* out = std::getenv("TOP10_GRAB"))
        panel.panel()->grab().save(QString::fromLocal8Bit(out));
}

} // namespace
