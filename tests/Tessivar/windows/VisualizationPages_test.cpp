// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#undef QT_RESTRICTED_CAST_FROM_ASCII
#include "Tessivar/windows/VisualizationViews.h"

#include "Stroven/SSBViews/WebTestSupport.h"
#include "Tessivar/journal/JournalTesting.h"
#include "platform/controllers/ArrayController.h"
#include "platform/store/InMemoryStore.h"

#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessivar;
using namespace tessivar::test;

namespace {

const QString kMarkup = QStringLiteral("<img src=x onerror=alert(1)>");
const QDateTime kStart = QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7), Qt::UTC);

QThread* g_madeOn = nullptr;
QImage recordingPicture(const QString&)
{
    g_madeOn = QThread::currentThread();
    QImage image(300, 300, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// How many elements of the page the CSS selector matches.
int count(stroven::SSBTemplateView& view, const char* selector)
{
    return evaluate(view, QStringLiteral("document.querySelectorAll('%1').length").arg(QLatin1String(selector))).toInt();
}

// Six entries (four that lasted, two moments; one titled with markup) and one relation, in a view
// shown in a window.
struct PageFixture
{
    TestJournal journal;
    platform::ArrayController controller;
    QList<JournalEntry*> entries;
    QWidget window;
    QPushButton proxy;
    int clicks = 0;

    PageFixture()
    {
        journal.context->setPersistentStore(std::make_unique<platform::InMemoryStore>(journalModel()));
        const qint64 lengths[] = {600, 3600, 30, 7200, 0, 900};
        for (int i = 0; i < 6; ++i) {
            JournalEntry* e = journal.entry(QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F000%1").arg(i));
            e->setValueForKey("win_name", i == 2 ? kMarkup : QStringLiteral("Entry %1").arg(i));
            e->setValueForKey("app_name", QStringLiteral("App %1").arg(i % 2));
            e->setValueForKey("start_date", kStart.addSecs(i * 5400));
            if (lengths[i] > 0)
                e->setValueForKey("end_date", kStart.addSecs(i * 5400 + lengths[i]));
            e->setValueForKey("stare_count", i * 3000);
            // The markup reaches the grid through the file name.
            e->setValueForKey("url_path", journal.path(i == 2 ? kMarkup + ".txt" : QStringLiteral("file %1.txt").arg(i)));
            entries.append(e);
        }
        platform::ManagedObject* r = journal.context->insertNewObject("RelationEntry");
        r->setValueForKey("fromEntry", entries[0]->recid());
        r->setValueForKey("toEntry", entries[3]->recid());
        EXPECT_TRUE(journal.context->save());
        QVariantList list;
        for (JournalEntry* e : entries)
            list.append(QVariant::fromValue<QObject*>(e));
        controller.setContent(list);
        controller.setAutomaticallyPreparesContent(false);
        controller.setManagedObjectContext(journal.context.get());
        window.setLayout(new QVBoxLayout);
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.resize(900, 600);
        QObject::connect(&proxy, &QPushButton::clicked, [this] { ++clicks; });
    }

    // Loads the view's page and shows it; true once the page has drawn the entries.
    bool show(stroven::SSBTemplateView& view)
    {
        window.layout()->addWidget(&view);
        view.setContent(&controller);
        view.setActionProxy(&proxy);
        if (!waitForLoad(view, [&] { view.awakeFromNib(); }))
            return false;
        window.show();
        return waitForScript(view, "document.documentElement.dataset.drawn >= 1");
    }
    QString id(int i) const { return entries[i]->objectIDString(); }
    QVariant object(int i) const { return QVariant::fromValue<QObject*>(entries[i]); }

    // Markup in a title is shown as its text and makes no element.
    void expectMarkupAsText(stroven::SSBTemplateView& view, const char* name)
    {
        EXPECT_TRUE(evaluate(view, "document.body.textContent.indexOf('<img src=x onerror=alert(1)>') >= 0 || "
                                   "Array.from(document.querySelectorAll('title')).some(t => t.textContent == "
                                   "'<img src=x onerror=alert(1)>')")
                        .toBool())
            << name;
        EXPECT_EQ(count(view, "img[src=\"x\"], [onerror]"), 0) << name;
    }
    void grab(QWidget& view, const char* name)
    {
        QTest::qWait(300);
        view.grab().save(QStringLiteral("%1/page-%2.png").arg(qEnvironmentVariable("TESSIVAR_GRAB_DIR", "/tmp"), name));
    }
};

// The entry-list filter as the grid sees it.
class FakeFilter : public QObject
{
    Q_OBJECT
public:
    QList<QPair<QVariantList, QObject*>> calls;
    Q_INVOKABLE void changeSelection(const QVariantList& objects, QObject* sender) { calls.append({objects, sender}); }
};

} // namespace

TEST(VisualizationPages, ThumbnailsShowACellPerEntryAndSelectBothWays)
{
    setViewThumbnailMakers({recordingPicture, nullptr, nullptr});
    PageFixture f;
    ThumbnailView view;
    ASSERT_TRUE(f.show(view));
    EXPECT_EQ(count(view, ".cell"), 6);
    const QStringList sources = evaluate(view, "Array.from(document.querySelectorAll('.cell img')).map(i => i.src)")
                                    .toStringList();
    ASSERT_EQ(sources.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(sources[i], thumbnailRequestURL("ssb-xall", f.entries[i]->resolvedURL()));
    f.expectMarkupAsText(view, "thumbnails");
    // The pictures are made off the UI thread and arrive.
    EXPECT_TRUE(waitForScript(view, "Array.from(document.querySelectorAll('.cell img')).every(i => i.naturalWidth == 256)"));
    EXPECT_NE(g_madeOn, nullptr);
    EXPECT_NE(g_madeOn, QThread::currentThread());

    // The controller's selection is marked; a click selects; a second click soon after is a double click.
    f.controller.setSelectedObjects({f.object(1)});
    EXPECT_TRUE(waitForScript(view, QStringLiteral("document.querySelector('.cell.selected') && "
                                                   "document.querySelector('.cell.selected').dataset.id == '%1'")
                                        .arg(f.id(1))));
    evaluate(view, "document.querySelectorAll('.cell')[4].click(); document.querySelectorAll('.cell')[4].click(); true");
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.clicks == 1; }, 5000));
    EXPECT_EQ(f.controller.selectedObjects(), QVariantList{f.object(4)});
    QTest::qWait(100);
    EXPECT_EQ(f.clicks, 1);

    // With a filter, a selection made in the page reaches it, the view as sender.
    FakeFilter filter;
    view.setJournalFilter(&filter);
    evaluate(view, "document.querySelectorAll('.cell')[3].click(); true");
    ASSERT_EQ(filter.calls.size(), 1);
    EXPECT_EQ(filter.calls[0].first, QVariantList{f.object(3)});
    EXPECT_EQ(filter.calls[0].second, &view);
    f.grab(view, "thumbnails");
    setViewThumbnailMakers({});
}

TEST(VisualizationPages, TimelineDrawsBarsForSpansAndMarksForMoments)
{
    PageFixture f;
    TimelineView view;
    ASSERT_TRUE(f.show(view));
    // 30 s and no end are moments; the rest lasted.
    EXPECT_EQ(count(view, "rect.bar"), 4);
    EXPECT_EQ(count(view, "circle.mark"), 2);
    EXPECT_GT(count(view, ".axis .tick"), 1);
    f.expectMarkupAsText(view, "timeline");
    f.grab(view, "timeline");
}

TEST(VisualizationPages, CalendarFollowsItsCommands)
{
    PageFixture f;
    CalView view;
    ASSERT_TRUE(f.show(view));
    QStringList ids = evaluate(view, "Array.from(document.querySelectorAll('.event')).map(e => e.dataset.eventId)")
                          .toStringList();
    ids.removeDuplicates();
    ids.sort();
    QStringList recids;
    for (JournalEntry* e : f.entries)
        recids << e->recid();
    EXPECT_EQ(ids, recids);
    f.expectMarkupAsText(view, "calendar");
    f.grab(view, "calendar");

    auto viewName = [&] { return evaluate(view, "document.documentElement.dataset.view").toString(); };
    auto rangeStart = [&] { return evaluate(view, "document.documentElement.dataset.rangeStart").toString(); };
    EXPECT_EQ(viewName(), "month");
    view.selectWeekView();
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewName() == "agendaWeek"; }, 5000));
    EXPECT_EQ(rangeStart(), "2023-12-31");
    view.selectDayView();
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewName() == "agendaDay"; }, 5000));
    EXPECT_EQ(rangeStart(), "2024-01-05");
    view.goNextDay();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rangeStart() == "2024-01-06"; }, 5000));
    view.goPreviousDay();
    view.goPreviousDay();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rangeStart() == "2024-01-04"; }, 5000));
    view.goToday();
    const QString today = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    EXPECT_TRUE(QTest::qWaitFor([&] { return rangeStart() == today; }, 5000));
    view.selectMonthView();
    EXPECT_TRUE(QTest::qWaitFor([&] { return viewName() == "month"; }, 5000));

    // The exact scripts reach the page.
    evaluate(view, "window.heard = []; calendar.fullCalendar = function () { heard.push(Array.from(arguments)); }; true");
    view.selectDayView();
    view.selectWeekView();
    view.selectMonthView();
    view.goToday();
    view.goNextDay();
    view.goPreviousDay();
    EXPECT_TRUE(waitForScript(view, "heard.length == 6"));
    EXPECT_EQ(evaluate(view, "JSON.stringify(heard)").toString(),
              R"([["changeView","agendaDay"],["changeView","agendaWeek"],["changeView","month"],["today"],["next"],["prev"]])");
}

TEST(VisualizationPages, TreeMapHasATilePerEntryColouredByHeat)
{
    PageFixture f;
    MapView view;
    ASSERT_TRUE(f.show(view));
    EXPECT_EQ(count(view, ".tile"), 6);
    EXPECT_EQ(evaluate(view, QStringLiteral("getComputedStyle(Array.from(document.querySelectorAll('.tile'))"
                                            ".find(t => t.dataset.id == '%1')).backgroundColor")
                                 .arg(f.id(0)))
                  .toString(),
              "rgb(0, 0, 0)");
    f.expectMarkupAsText(view, "treemap");
    // The calendar's day command is quiet here.
    view.selectDayView();
    EXPECT_TRUE(evaluate(view, "typeof calendar.fullCalendar == 'function'").toBool());
    f.grab(view, "treemap");
}

TEST(VisualizationPages, GraphHasANodePerEntryAndAnEdgePerRelation)
{
    PageFixture f;
    TreeView view;
    ASSERT_TRUE(f.show(view));
    EXPECT_EQ(count(view, "circle.node"), 6);
    EXPECT_EQ(count(view, "line.link"), 1);
    f.expectMarkupAsText(view, "graph");
    QTest::qWait(1500);
    f.grab(view, "graph");
}

TEST(VisualizationPages, LargeGraphsAreDrawnOnACanvasThatCountsItsItems)
{
    PageFixture f;
    QVariantList list;
    for (int i = 0; i < 1600; ++i) {
        JournalEntry* e = f.journal.entry(QStringLiteral("r%1").arg(i));
        e->setValueForKey("win_name", QStringLiteral("Node %1").arg(i));
        list.append(QVariant::fromValue<QObject*>(e));
        if (i > 0) {
            platform::ManagedObject* r = f.journal.context->insertNewObject("RelationEntry");
            r->setValueForKey("fromEntry", QStringLiteral("r%1").arg(i - 1));
            r->setValueForKey("toEntry", QStringLiteral("r%1").arg(i));
        }
    }
    ASSERT_TRUE(f.journal.context->save());
    f.controller.setContent(list);
    f.controller.setManagedObjectContext(f.journal.context.get());
    TreeView view;
    ASSERT_TRUE(f.show(view));
    EXPECT_EQ(evaluate(view, "document.querySelector('canvas.chart').dataset.nodeCount").toString(), "1600");
    // The fixture's own relation is between entries not shown.
    EXPECT_EQ(evaluate(view, "document.querySelector('canvas.chart').dataset.linkCount").toString(), "1599");
    EXPECT_EQ(count(view, "circle, line"), 0);
    f.grab(view, "graph-large");
}

TEST(VisualizationPages, ReportHasARowPerEntry)
{
    PageFixture f;
    ReportView view;
    ASSERT_TRUE(f.show(view));
    EXPECT_EQ(count(view, ".report-row"), 6);
    EXPECT_EQ(count(view, "a"), 0);
    f.expectMarkupAsText(view, "report");
    f.grab(view, "report");
}

#include "VisualizationPages_test.moc"
