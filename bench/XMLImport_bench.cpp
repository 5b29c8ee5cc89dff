// Importing an exported journal, into an empty journal and into one that already holds the entries,
// against the XML reader alone over the same bytes. The ratio should stay flat from 1 000 to 20 000
// entries: the import looks entries up in its record cache, never with a fetch per entry.
#include "Stroven/foundation/MYXMLReader.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/JournalModel.h"
#include "Tessivar/journal/XMLExporter.h"
#include "Tessivar/journal/XMLImporter.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QCoreApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

QByteArray exportOf(int count)
{
    platform::ObjectContext context(tessivar::journalModel());
    QList<platform::ManagedObject*> entries;
    const QDateTime start = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < count; ++i) {
        auto* e = context.insertNewObject(QStringLiteral("JournalEntry"));
        e->setValueForKey(QStringLiteral("recid"), stroven::mk_uuid());
        e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Document %1 - Editor").arg(i));
        e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("https://example.org/doc/%1").arg(i));
        e->setValueForKey(QStringLiteral("app_name"), QStringLiteral("Editor"));
        e->setValueForKey(QStringLiteral("stare_count"), i);
        e->setValueForKey(QStringLiteral("start_date"), start.addSecs(i));
        e->setValueForKey(QStringLiteral("end_date"), start.addSecs(i + 60));
        entries.append(e);
    }
    return tessivar::XMLExporter().exportJournalsRelationships(entries, {}).toUtf8();
}

void ReaderAlone(benchmark::State& state)
{
    const QByteArray file = exportOf(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(stroven::MYXMLReader::dictionaryWithXMLDataError(file, nullptr));
}

void ImportIntoEmpty(benchmark::State& state)
{
    const QByteArray file = exportOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto context = std::make_unique<platform::ObjectContext>(tessivar::journalModel());
        state.ResumeTiming();
        benchmark::DoNotOptimize(tessivar::XMLImporter().importXmlToContext(file, context.get()));
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
}

void ImportIntoHolding(benchmark::State& state)
{
    const QByteArray file = exportOf(int(state.range(0)));
    platform::ObjectContext context(tessivar::journalModel());
    (void)tessivar::XMLImporter().importXmlToContext(file, &context);
    for (auto _ : state)
        benchmark::DoNotOptimize(tessivar::XMLImporter().importXmlToContext(file, &context));
}

} // namespace

BENCHMARK(ReaderAlone)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportIntoEmpty)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportIntoHolding)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
