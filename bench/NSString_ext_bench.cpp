// Patterns are compiled on every call; these show what one call over a caller-sized text costs.
#include "Stroven/foundation/Base64.h"
#include "Stroven/foundation/NSString_ext.h"

#include <benchmark/benchmark.h>

using namespace stroven;

static void ReplaceBlanksInTitle(benchmark::State& state)
{
    const QString title = QStringLiteral("Journal   —  Tessivar    report  of   the  week");
    for (auto _ : state)
        benchmark::DoNotOptimize(NSString_ext::stringByReplacingAllMatchesWith(
            title, QStringLiteral("\\s{2,}"), QStringLiteral(" ")));
}
BENCHMARK(ReplaceBlanksInTitle);

static void MatchMultipleDuration(benchmark::State& state)
{
    const QString text = QStringLiteral(" 12 m ");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            NSString_ext::matchMultiple(text, QStringLiteral("^\\s*(\\d+)\\s*([smhdw])\\s*$")));
}
BENCHMARK(MatchMultipleDuration);

static void SplitTags(benchmark::State& state)
{
    const QString tags = QStringLiteral("work home  travel\tnotes\nreading writing");
    for (auto _ : state)
        benchmark::DoNotOptimize(NSString_ext::split(tags));
}
BENCHMARK(SplitTags);

static void Base64Decode(benchmark::State& state)
{
    const QString text = Base64::basex64EncodedString(QByteArray(state.range(0), 'x'));
    for (auto _ : state)
        benchmark::DoNotOptimize(Base64::dataFromBasex64String(text));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(Base64Decode)->Arg(64)->Arg(1 << 20);

BENCHMARK_MAIN();
