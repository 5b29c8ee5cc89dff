// The Top-10 panel's refetches after every application switch and recording pass, on journals of
// 1 000 and 100 000 entries, against an indexed recid == fetch in the same run (the ratio is what
// must stay flat):
//   RecidFetch        baseline: one entry by its indexed recid
//   AppIdFetch        the Top-10 list: app_id == %@
//   RelatedFilePath   the related list for a file path: its relation look-up and the predicate's fetch
//   RelatedWebSite    a web path's site match (a prefix test no equality index serves); run only when
//                     the front path changes, so measured on its own with the cache cleared
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/Top10Transformers.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/SqliteStore.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

struct Journal
{
    QTemporaryDir dir;
    std::unique_ptr<platform::ObjectContext> context;
};

QString recidOf(int i)
{
    return QStringLiteral("REC-%1").arg(i, 6, 10, QLatin1Char('0'));
}

Journal& journal(int entries)
{
    static std::map<int, std::unique_ptr<Journal>> journals;
    std::unique_ptr<Journal>& j = journals[entries];
    if (j)
        return *j;
    j = std::make_unique<Journal>();
    j->context = std::make_unique<platform::ObjectContext>(tessivar::journalModel());
    (void)j->context->setPersistentStore(
        platform::SqliteStore::open(j->dir.filePath(QStringLiteral("bench.sqlite")), tessivar::journalModel()));
    const QDateTime base = QDateTime::fromMSecsSinceEpoch(1700000000000LL, Qt::UTC);
    for (int i = 0; i < entries; ++i) {
        platform::ManagedObject* e = j->context->insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("recid"), recidOf(i));
        // The same answer sizes at every journal size: 20 entries per application, 2 per file and
        // 10 per web site.
        e->setValueForKey(QStringLiteral("app_id"), QStringLiteral("app%1").arg(i % (entries / 20)));
        e->setValueForKey(QStringLiteral("url_path"), i % 2 ? QStringLiteral("/home/me/doc%1.txt").arg(i % (entries / 4))
                                                            : QStringLiteral("https://site%1.example/p%2").arg(i % (entries / 20)).arg(i));
        e->setValueForKey(QStringLiteral("end_date"), base.addSecs(i));
        if (i % 10 == 0) {
            platform::ManagedObject* r = j->context->insertNewObject(QStringLiteral("RelationEntry"));
            r->setValueForKey(QStringLiteral("fromEntry"), recidOf(i));
            r->setValueForKey(QStringLiteral("toEntry"), recidOf((i * 7) % entries));
            r->setValueForKey(QStringLiteral("switch_count"), 3 + i % 9);
        }
    }
    (void)j->context->save();
    return *j;
}

void RecidFetch(benchmark::State& state)
{
    platform::ObjectContext* context = journal(int(state.range(0))).context.get();
    int i = 0;
    for (auto _ : state) {
        auto found = context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("recid == %@"),
                                    {recidOf(i++ % int(state.range(0)))});
        benchmark::DoNotOptimize(found);
    }
}

void AppIdFetch(benchmark::State& state)
{
    platform::ObjectContext* context = journal(int(state.range(0))).context.get();
    int i = 0;
    for (auto _ : state) {
        auto found = context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("app_id == %@"),
                                    {QStringLiteral("app%1").arg(i++ % int(state.range(0) / 20))});
        benchmark::DoNotOptimize(found);
    }
}

void RelatedFilePath(benchmark::State& state)
{
    platform::ObjectContext* context = journal(int(state.range(0))).context.get();
    int i = 1;
    for (auto _ : state) {
        // A new path every time: the cache never answers.
        tessivar::RelatedPredicateTransformer related;
        const QString path = QStringLiteral("/home/me/doc%1.txt").arg(i % int(state.range(0) / 4));
        related.context = [context] { return context; };
        related.frontPath = [path] { return path; };
        const auto predicate = related.transformedValue(QStringLiteral("app1")).value<platform::Predicate>();
        auto found = context->executeFetchRequest({QStringLiteral("JournalEntry"), predicate, {}, 0});
        benchmark::DoNotOptimize(found);
        i += 2;
    }
}

void RelatedWebSite(benchmark::State& state)
{
    platform::ObjectContext* context = journal(int(state.range(0))).context.get();
    int i = 0;
    for (auto _ : state) {
        tessivar::RelatedPredicateTransformer related;
        auto recids = related.relatedRecids(context, QStringLiteral("https://site%1.example/new").arg(i++ % int(state.range(0) / 20)));
        benchmark::DoNotOptimize(recids);
    }
}

} // namespace

BENCHMARK(RecidFetch)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(AppIdFetch)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RelatedFilePath)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RelatedWebSite)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
