// Hostile property lists through the one reader: how long each takes to be refused and how much the
// process grows meanwhile (peak resident size over the resident size before the run), beside a normal
// list and a dictionary of 100 000 values read in full for scale.

#include "platform/plist/PropertyList.h"

#include "tests/support/HostilePropertyLists.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

// From /proc/self/status, in bytes; -1 when unknown.
qint64 statusBytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

// The peak resident size starts again from the current one, with the heap's free pages given back so
// that what the reader takes shows.
void resetPeak()
{
    ::malloc_trim(0);
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

template <typename Read> void measure(benchmark::State& state, const char* label, Read read)
{
    state.SetLabel(label);
    resetPeak();
    const qint64 before = statusBytes("VmRSS:");
    for (auto _ : state)
        benchmark::DoNotOptimize(read());
    state.counters["peak_growth_MB"] = double(statusBytes("VmHWM:") - before) / (1024.0 * 1024.0);
}

void BM_HostileList(benchmark::State& state)
{
    const tessivar::test::HostileList c = tessivar::test::hostilePropertyLists().at(state.range(0));
    measure(state, c.name, [&] { return platform::plist::fromData(c.data); });
}
BENCHMARK(BM_HostileList)
    ->DenseRange(0, int(tessivar::test::hostilePropertyLists().size()) - 1)
    ->Unit(benchmark::kMillisecond);

void BM_HundredMegabyteFile(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.plist"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("<plist version=\"1.0\"><string>");
    (void)f.resize(100 * 1024 * 1024);
    f.close();
    measure(state, "100 MB file", [&] { return platform::plist::read(path); });
}
BENCHMARK(BM_HundredMegabyteFile)->Unit(benchmark::kMillisecond);

void BM_NormalList(benchmark::State& state)
{
    QVariantList values;
    for (int i = 0; i < 100000; ++i)
        values.append(QStringLiteral("value %1").arg(i));
    const QByteArray data = platform::plist::toData(values, platform::plist::Format::Binary);
    measure(state, "100 000 strings, binary", [&] { return platform::plist::fromData(data); });
}
BENCHMARK(BM_NormalList)->Unit(benchmark::kMillisecond);

void BM_NormalDictionary(benchmark::State& state)
{
    QVariantMap values;
    for (int i = 0; i < 100000; ++i)
        values.insert(QStringLiteral("key %1").arg(i), i);
    const QByteArray data = platform::plist::toData(values, platform::plist::Format::Binary);
    measure(state, "100 000 keys, binary", [&] { return platform::plist::fromData(data); });
}
BENCHMARK(BM_NormalDictionary)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
