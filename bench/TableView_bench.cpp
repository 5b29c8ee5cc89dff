// The list table against a plain tree view over the same item model of 100 000 entries, in one run:
// painting a screenful of rows in the middle of the list, and finding objects by row and rows by object.
// Compare each Table/ figure with its Plain/ neighbour.

#include "Stroven/interface/MYTableView.h"
#include "Stroven/interface/NSTableView_ext.h"
#include "platform/controllers/ArrayController.h"
#include "platform/controllers/ArrayControllerItemModel.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using platform::ArrayController;
using platform::ArrayControllerItemModel;
using stroven::MYTableView;

namespace {

constexpr int kEntries = 100000;

class Entry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(int orderid MEMBER orderid)
public:
    QString title;
    int orderid = 0;
};

struct Journal
{
    std::vector<std::unique_ptr<Entry>> entries;
    ArrayController controller;
    QList<ArrayControllerItemModel::Column> columns{{QStringLiteral("Title"), QStringLiteral("title")},
                                                    {QStringLiteral("Order"), QStringLiteral("orderid")}};
    MYTableView table;
    ArrayControllerItemModel plainModel{&controller};
    QTreeView plain;

    // Made on first use, gone before the application.
    static std::unique_ptr<Journal>& instance()
    {
        static std::unique_ptr<Journal> j;
        return j;
    }
    static Journal& shared()
    {
        if (!instance())
            instance() = std::make_unique<Journal>();
        return *instance();
    }

    Journal()
    {
        QVariantList content;
        content.reserve(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            auto e = std::make_unique<Entry>();
            e->title = QStringLiteral("Entry number %1 of the journal").arg(i);
            e->orderid = i + 1;
            content.append(QVariant::fromValue<QObject*>(e.get()));
            entries.push_back(std::move(e));
        }
        controller.setContent(content);
        table.bindContent(&controller, columns);
        plainModel.setColumns(columns);
        plain.setModel(&plainModel);
        plain.setRootIsDecorated(false);
        plain.setUniformRowHeights(true);
        for (QTreeView* v : {static_cast<QTreeView*>(&table), &plain}) {
            v->resize(800, 600);
            v->show();
            v->scrollTo(v->model()->index(kEntries / 2, 0), QAbstractItemView::PositionAtTop);
        }
    }
};

void paint(benchmark::State& state, QTreeView& view)
{
    QImage target(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter p(&target);
        view.viewport()->render(&p);
    }
}

void BM_TablePaintScreenful(benchmark::State& state)
{
    paint(state, Journal::shared().table);
}
BENCHMARK(BM_TablePaintScreenful)->Name("Table/PaintScreenful")->Unit(benchmark::kMicrosecond);

void BM_PlainPaintScreenful(benchmark::State& state)
{
    paint(state, Journal::shared().plain);
}
BENCHMARK(BM_PlainPaintScreenful)->Name("Plain/PaintScreenful")->Unit(benchmark::kMicrosecond);

// Objects near the end are the slowest to find.
QVariant late(const Journal& j)
{
    return QVariant::fromValue<QObject*>(j.entries[kEntries - 10].get());
}

void BM_TableRowOfObject(benchmark::State& state)
{
    Journal& j = Journal::shared();
    const QVariant object = late(j);
    for (auto _ : state)
        benchmark::DoNotOptimize(stroven::NSTableView_ext::rowOfObject(&j.table, object));
}
BENCHMARK(BM_TableRowOfObject)->Name("Table/RowOfObject")->Unit(benchmark::kMicrosecond);

void BM_PlainRowOfObject(benchmark::State& state)
{
    Journal& j = Journal::shared();
    const QVariant object = late(j);
    QAbstractItemModel* m = j.plain.model();
    for (auto _ : state) {
        int found = -1;
        for (int r = 0, n = m->rowCount(); r < n && found < 0; ++r)
            if (m->data(m->index(r, 0), ArrayControllerItemModel::ObjectRole) == object)
                found = r;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_PlainRowOfObject)->Name("Plain/RowOfObject")->Unit(benchmark::kMicrosecond);

QList<int> screenfulOfRows()
{
    QList<int> rows;
    for (int r = kEntries / 2; r < kEntries / 2 + 40; ++r)
        rows.append(r);
    return rows;
}

void BM_TableObjectsAtRows(benchmark::State& state)
{
    Journal& j = Journal::shared();
    const QList<int> rows = screenfulOfRows();
    for (auto _ : state)
        benchmark::DoNotOptimize(stroven::NSTableView_ext::objectsAtRows(&j.table, rows));
}
BENCHMARK(BM_TableObjectsAtRows)->Name("Table/ObjectsAtRows")->Unit(benchmark::kMicrosecond);

void BM_PlainObjectsAtRows(benchmark::State& state)
{
    Journal& j = Journal::shared();
    const QList<int> rows = screenfulOfRows();
    QAbstractItemModel* m = j.plain.model();
    for (auto _ : state) {
        QVariantList out;
        for (int r : rows)
            out.append(m->data(m->index(r, 0), ArrayControllerItemModel::ObjectRole));
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_PlainObjectsAtRows)->Name("Plain/ObjectsAtRows")->Unit(benchmark::kMicrosecond);

// Sorting the whole list again, as a click on a column does; both views follow the same controller.
void BM_TableSort(benchmark::State& state)
{
    Journal& j = Journal::shared();
    bool ascending = false;
    for (auto _ : state) {
        j.controller.setSortDescriptors({platform::SortDescriptor(QStringLiteral("orderid"), ascending)});
        ascending = !ascending;
    }
}
BENCHMARK(BM_TableSort)->Name("Table/Sort")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("cache"))));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Journal::instance().reset();
    return 0;
}

#include "TableView_bench.moc"
