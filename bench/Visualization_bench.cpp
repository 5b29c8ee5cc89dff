// The journal's picture pages on a generated journal of 10 000 entries with 20 000 relations:
//   PageDraw/<page>      load to the page's drawn mark, with the ratio to a trivial page that reads the
//                        same entries and appends a text node per entry ("ratio" counter)
//   GraphData/N          the relation graph's answer for N entries and 2N relations
//   GraphDataRaw/N       a plain loop reading the same keys, for the ratio
//   ReportStall/0|1      the UI thread's longest stall while a 100-entry report loads its pictures:
//                        0 without entry images (ssb-call thumbnails made on the UI thread), 1 with
#include "Tessivar/windows/VisualizationViews.h"

#include "Tessivar/journal/JournalEntry.h"
#include "Tessivar/journal/JournalModel.h"
#include "platform/controllers/ArrayController.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/InMemoryStore.h"
#include "platform/store/ObjectContext.h"
#include "platform/web/WebEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QDir>
#include <QWebEnginePage>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

using namespace tessivar;

namespace {

struct Journal
{
    platform::ObjectContext context{journalModel()};
    platform::ArrayController controller;

    explicit Journal(int entries)
    {
        (void)context.setPersistentStore(std::make_unique<platform::InMemoryStore>(journalModel()));
        const QDateTime base(QDate(2024, 1, 5), QTime(9, 0), Qt::UTC);
        QVariantList list;
        for (int i = 0; i < entries; ++i) {
            platform::ManagedObject* e = context.insertNewObject(QStringLiteral("JournalEntry"));
            e->setValueForKey(QStringLiteral("recid"), QStringLiteral("r%1").arg(i));
            e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Window %1").arg(i));
            e->setValueForKey(QStringLiteral("app_name"), QStringLiteral("App %1").arg(i % 7));
            e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("http://example.org/%1").arg(i));
            e->setValueForKey(QStringLiteral("start_date"), base.addSecs(i * 90));
            e->setValueForKey(QStringLiteral("end_date"), base.addSecs(i * 90 + (i % 5) * 60));
            e->setValueForKey(QStringLiteral("stare_count"), i % 40);
            list.append(QVariant::fromValue<QObject*>(e));
        }
        for (int i = 0; i < 2 * entries; ++i) {
            platform::ManagedObject* r = context.insertNewObject(QStringLiteral("RelationEntry"));
            r->setValueForKey(QStringLiteral("fromEntry"), QStringLiteral("r%1").arg(i % entries));
            r->setValueForKey(QStringLiteral("toEntry"), QStringLiteral("r%1").arg((i * 7 + 1) % entries));
        }
        if (!context.save())
            std::abort();
        controller.setContent(list);
        controller.setAutomaticallyPreparesContent(false);
        controller.setManagedObjectContext(&context);
    }
};

Journal& bigJournal()
{
    static Journal j(10000);
    return j;
}

bool evaluateTrue(QWebEnginePage* page, const QString& script)
{
    bool result = false;
    bool done = false;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant& v) {
        result = v.toBool();
        done = true;
        loop.quit();
    });
    if (!done)
        loop.exec();
    return result;
}

// Seconds from the load to the drawn mark, or a negative value when the page never drew.
template <typename View> double drawSeconds(const QString& page)
{
    QWidget window;
    window.resize(1000, 700);
    auto* view = new View(&window);
    view->resize(1000, 700);
    if (!page.isEmpty())
        view->setBundlePath(page);
    view->setContent(&bigJournal().controller);
    QElapsedTimer timer;
    timer.start();
    view->awakeFromNib();
    window.show();
    while (!evaluateTrue(view->page(), QStringLiteral("document.documentElement && document.documentElement.dataset.drawn >= 1"))) {
        if (timer.elapsed() > 120000)
            return -1;
        QTest::qWait(5);
    }
    return timer.nsecsElapsed() / 1e9;
}

template <typename View> void PageDraw(benchmark::State& state)
{
    const QString trivial = QStringLiteral(TESSIVAR_BENCH_FIXTURES "/trivial.html");
    double pageTotal = 0, trivialTotal = 0;
    for (auto _ : state) {
        const double seconds = drawSeconds<View>(QString());
        const double baseline = drawSeconds<View>(trivial);
        if (seconds < 0 || baseline < 0) {
            state.SkipWithError("a page did not draw");
            return;
        }
        pageTotal += seconds;
        trivialTotal += baseline;
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = pageTotal / trivialTotal;
}

void GraphData(benchmark::State& state)
{
    Journal j(int(state.range(0)));
    TreeView view;
    view.setContent(&j.controller);
    for (auto _ : state)
        benchmark::DoNotOptimize(view.handleAllEntries());
    state.SetComplexityN(state.range(0));
}

void GraphDataRaw(benchmark::State& state)
{
    Journal j(int(state.range(0)));
    platform::FetchRequest request;
    request.entityName = QStringLiteral("RelationEntry");
    for (auto _ : state) {
        qsizetype sum = 0;
        for (const QVariant& object : j.controller.arrangedObjects()) {
            const auto* e = qobject_cast<JournalEntry*>(object.value<QObject*>());
            sum += e->objectIDString().size() + e->winName().size() + e->recid().size();
        }
        for (const platform::ManagedObject* r : j.context.executeFetchRequest(request).value_or(QList<platform::ManagedObject*>()))
            sum += r->valueForKey(QStringLiteral("fromEntry")).toString().size() +
                   r->valueForKey(QStringLiteral("toEntry")).toString().size();
        benchmark::DoNotOptimize(sum);
    }
    state.SetComplexityN(state.range(0));
}

// 100 entries on picture files; withImages gives each the same picture as its entry image.
double reportStallSeconds(bool withImages)
{
    QTemporaryDir dir;
    platform::ObjectContext context{journalModel()};
    (void)context.setPersistentStore(std::make_unique<platform::InMemoryStore>(journalModel()));
    context.setUserInfoValue(kJournalSupportKey, dir.filePath(QStringLiteral("support")));
    platform::ArrayController controller;
    QImage picture(1200, 900, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVariantList list;
    for (int i = 0; i < 100; ++i) {
        auto* e = qobject_cast<JournalEntry*>(context.insertNewObject(QStringLiteral("JournalEntry")));
        const QString recid = QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F%1").arg(i, 4, 10, QLatin1Char('0'));
        e->setValueForKey(QStringLiteral("recid"), recid);
        const QString file = dir.filePath(QStringLiteral("picture%1.png").arg(i));
        (void)picture.save(file);
        e->setValueForKey(QStringLiteral("url_path"), file);
        if (withImages) {
            QDir().mkpath(e->journalSupportPathImages());
            (void)picture.save(e->journalSupportPathImages() + QLatin1Char('/') + recid + QStringLiteral(".png"));
        }
        list.append(QVariant::fromValue<QObject*>(e));
    }
    controller.setContent(list);
    QWidget window;
    window.resize(800, 900);
    auto* view = new ReportView(&window);
    view->resize(800, 900);
    view->setContent(&controller);
    QElapsedTimer beat;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longest = std::max(longest, beat.nsecsElapsed());
        beat.restart();
    });
    view->awakeFromNib();
    window.show();
    beat.start();
    ticker.start();
    QElapsedTimer limit;
    limit.start();
    while (!evaluateTrue(view->page(), QStringLiteral("document.documentElement && document.documentElement.dataset.drawn >= 1 && "
                                                      "Array.from(document.images).every(i => i.complete)"))) {
        if (limit.elapsed() > 120000)
            return -1;
        QTest::qWait(5);
    }
    return longest / 1e9;
}

void ReportStall(benchmark::State& state)
{
    for (auto _ : state) {
        const double seconds = reportStallSeconds(state.range(0) != 0);
        if (seconds < 0) {
            state.SkipWithError("the report did not load");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

} // namespace

BENCHMARK(ReportStall)->Arg(0)->Arg(1)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDraw<ThumbnailView>)->Name("PageDraw/thumbnails")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDraw<TimelineView>)->Name("PageDraw/timeline")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDraw<CalView>)->Name("PageDraw/calendar")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDraw<MapView>)->Name("PageDraw/treemap")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDraw<TreeView>)->Name("PageDraw/graph")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(PageDraw<ReportView>)->Name("PageDraw/report")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(GraphData)->RangeMultiplier(10)->Range(1000, 10000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(GraphDataRaw)->RangeMultiplier(10)->Range(1000, 10000)->Complexity()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TESSIVAR_WINDOW_SYSTEM", "fake");
    if (qEnvironmentVariableIsEmpty("TESSIVAR_BUNDLE_ROOT"))
        qputenv("TESSIVAR_BUNDLE_ROOT", TESSIVAR_STAGE_DIR);
    platform::web::startWebEngine();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
