// The recorder's merge into journals of 1 000 to 100 000 entries (SQLite store, entries loaded):
//   Merge/N           one merge of an observation of a page seen a minute ago (fetch and update)
//   MergeNew/N        one merge of a page never seen (fetch, then a new entry)
//   AutomaticPass/N   a whole automatic pass with a native plug-in, no screenshot
#include "bench/RecorderBenchSupport.h"
#include "platform/store/SqliteStore.h"

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tessivar;

namespace {

struct Journal
{
    explicit Journal(int entries)
    {
        const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
        host.context = std::make_unique<platform::ObjectContext>(model);
        (void)host.context->setPersistentStore(platform::SqliteStore::open(path, model));
        const QDateTime base = QDateTime::fromSecsSinceEpoch(qint64(clock.now()) - 60, Qt::UTC);
        for (int i = 0; i < entries; ++i) {
            platform::ManagedObject* e = host.context->insertNewObject(QStringLiteral("JournalEntry"));
            e->setValueForKey(QStringLiteral("recid"), QStringLiteral("r%1").arg(i));
            e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("http://example.org/%1").arg(i));
            e->setValueForKey(QStringLiteral("app_name"), QStringLiteral("Browser"));
            e->setValueForKey(QStringLiteral("stare_count"), 1);
            // Every tenth entry is recent; the rest lie outside the merge window.
            e->setValueForKey(QStringLiteral("end_date"), i % 10 == 0 ? base : base.addSecs(-86400));
            e->setValueForKey(QStringLiteral("start_date"), base.addSecs(-86400));
        }
        if (!host.context->save())
            std::abort();
        // A fresh context, as after opening the journal, with its entries loaded once.
        host.context = std::make_unique<platform::ObjectContext>(model);
        (void)host.context->setPersistentStore(platform::SqliteStore::open(path, model));
        (void)host.context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
        recorder = std::make_unique<RecordController>(&host);
        recorder->setClock(&clock);
    }
    std::shared_ptr<const platform::Model> model = test::journalEntryModel();
    QTemporaryDir dir;
    platform::VirtualClock clock;
    test::TestHost host;
    std::unique_ptr<RecordController> recorder;
};

void Merge(benchmark::State& state)
{
    Journal j(int(state.range(0)));
    const QVariantMap context{{QStringLiteral("app_id"), QStringLiteral("org.example.Browser")},
                              {QStringLiteral("app_name"), QStringLiteral("Browser")},
                              {QStringLiteral("url_path"), QStringLiteral("http://example.org/%1").arg(state.range(0) / 2 / 10 * 10)},
                              {QStringLiteral("win_name"), QStringLiteral("Page")}};
    for (auto _ : state) {
        platform::ManagedObject* e = j.recorder->recordEntryForAppIDWithContext(QString(), context);
        benchmark::DoNotOptimize(e);
        j.clock.advance(1);
    }
    if (j.host.context->insertedObjects().size() != 0)
        state.SkipWithError("the merge made new entries");
}

void MergeNew(benchmark::State& state)
{
    Journal j(int(state.range(0)));
    int n = 0;
    for (auto _ : state) {
        const QVariantMap context{{QStringLiteral("app_name"), QStringLiteral("Browser")},
                                  {QStringLiteral("url_path"), QStringLiteral("http://example.org/new/%1").arg(n++)}};
        benchmark::DoNotOptimize(j.recorder->recordEntryForAppIDWithContext(QString(), context));
    }
}

void AutomaticPass(benchmark::State& state)
{
    Journal j(int(state.range(0)));
    bench::BrowserInFront browser(*j.recorder, j.clock,
                                  QStringLiteral("http://example.org/%1").arg(state.range(0) / 2 / 10 * 10));
    for (auto _ : state)
        browser.pass();
}

} // namespace

BENCHMARK(Merge)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MergeNew)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AutomaticPass)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
