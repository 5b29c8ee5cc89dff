// A styled note of about 1 MiB with attachments read and written through our RTF codec, beside Qt's
// HTML of the same document in the same run; the counters give the ratios.
#include "platform/richtext/RichText.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>

namespace rt = platform::richtext;

namespace {

void buildNote(QTextDocument& doc)
{
    QTextCursor c(&doc);
    QTextCharFormat plain, bold, link;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(200, 0, 0));
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/page"));
    const QByteArray picture(64 * 1024, '\x5a');
    int n = 0;
    while (doc.characterCount() < 1024 * 1024) {
        c.insertText(QStringLiteral("Paragraph %1 with some plain words, ").arg(n), plain);
        c.insertText(QStringLiteral("a bold red part, "), bold);
        c.insertText(QStringLiteral("a link"), link);
        c.insertText(QStringLiteral(" and café crème 日本語."), plain);
        if (++n % 2000 == 0)
            rt::insertAttachment(c, {QStringLiteral("file%1.bin").arg(n), picture});
        c.insertBlock();
    }
}

double seconds(const std::function<void()>& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ReadAndWriteAgainstHtml(benchmark::State& state)
{
    QTextDocument doc;
    buildNote(doc);
    QList<rt::Attachment> files;
    const QByteArray rtf = rt::writeRtf(doc, {}, &files);
    const QString html = doc.toHtml();
    double ours = 0, qt = 0, oursWrite = 0, qtWrite = 0;
    for (auto _ : state) {
        ours += seconds([&] {
            QTextDocument d;
            benchmark::DoNotOptimize(rt::readRtf(rtf, d, rt::attachmentsLoader(files)));
        });
        qt += seconds([&] {
            QTextDocument d;
            d.setHtml(html);
        });
        oursWrite += seconds([&] {
            QList<rt::Attachment> out;
            benchmark::DoNotOptimize(rt::writeRtf(doc, {}, &out));
        });
        qtWrite += seconds([&] { benchmark::DoNotOptimize(doc.toHtml()); });
    }
    state.counters["rtf_bytes"] = double(rtf.size());
    state.counters["read_ratio_to_setHtml"] = ours / qt;
    state.counters["write_ratio_to_toHtml"] = oursWrite / qtWrite;
    state.counters["read_s"] = benchmark::Counter(ours, benchmark::Counter::kAvgIterations);
    state.counters["setHtml_s"] = benchmark::Counter(qt, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ReadAndWriteAgainstHtml)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
