// A real journal window (offscreen) on a 100 000-entry journal against raw SQLite on the same file,
// in one run: opening until the list shows its rows against reading every row, a click on the
// window's "Today" button until the list holds the new rows and one keystroke in the search field
// against the range query. The ratios are counters of the window's figures.

#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "Tessivar/window/JournalDocument.h"
#include "Tessivar/journal/JournalFilter.h"
#include "platform/documents/DocumentController.h"
#include "platform/store/ManagedObject.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using namespace tessivar;

namespace {

constexpr int kToday = 1000;
// TESSIVAR_BENCH_ENTRIES makes a smaller journal for a quick look.
int entryCount()
{
    const int n = qEnvironmentVariableIntValue("TESSIVAR_BENCH_ENTRIES");
    return n > kToday ? n : 100000;
}

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    platform::DocumentController controller;

    // Made on first use, gone before the application.
    static std::unique_ptr<Fixture>& instance()
    {
        static std::unique_ptr<Fixture> f;
        return f;
    }
    static Fixture& shared()
    {
        if (!instance())
            instance() = std::make_unique<Fixture>();
        return *instance();
    }

    Fixture()
    {
        JournalDocumentStore::registerDocumentType(controller);
        path = createJournalAt(dir.filePath(QStringLiteral("Bench")));
        QString why;
        auto* store = qobject_cast<JournalDocumentStore*>(
            controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), false, &why));
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0, n = entryCount(); i < n; ++i) {
            platform::ManagedObject* e = store->managedObjectContext()->insertNewObject(QStringLiteral("JournalEntry"));
            const QDateTime end = i < kToday ? now.addSecs(-i) : now.addDays(-2 - i / 500);
            e->setValueForKey(QStringLiteral("recid"), QStringLiteral("R%1").arg(i));
            e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Window %1").arg(i));
            e->setValueForKey(QStringLiteral("app_name"), QStringLiteral("App %1").arg(i % 20));
            e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file://localhost/tmp/item%1").arg(i));
            e->setValueForKey(QStringLiteral("start_date"), end.addSecs(-60));
            e->setValueForKey(QStringLiteral("end_date"), end);
            e->setValueForKey(QStringLiteral("stare_count"), 1 + i % 7);
        }
        store->saveToURLOfTypeForSaveOperation(store->fileURL(), store->fileType(),
                                               platform::Document::SaveOperation::Save, &why);
        store->close();
    }

    JournalDocument* open()
    {
        QString why;
        auto* store = qobject_cast<JournalDocumentStore*>(
            controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(path), true, &why));
        return store ? qobject_cast<JournalDocument*>(store->parentWindowController()) : nullptr;
    }
};

double rawSeconds(const QString& path, const char* sql, int* rows)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    *rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        ++*rows;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return double(t.nsecsElapsed()) / 1e9;
}

const char* kAll = "SELECT * FROM \"JournalEntry\"";
const char* kRange = "SELECT * FROM \"JournalEntry\" WHERE \"end_date\" >= "
                     "(SELECT \"end_date\" FROM \"JournalEntry\" ORDER BY \"end_date\" DESC LIMIT 1 OFFSET 999)";

void BM_OpenWindow(benchmark::State& state)
{
    Fixture& f = Fixture::shared();
    double window = 0, raw = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        JournalDocument* doc = f.open();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(doc->allJournalEntries()->arrangedCount());
        window += double(t.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        raw += rawSeconds(QFileInfo(f.path).absoluteFilePath(), kAll, &rows);
        doc->journal()->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["window_vs_raw_read"] = window / raw;
    state.counters["rows"] = rows;
}

void BM_ScopeChange(benchmark::State& state)
{
    Fixture& f = Fixture::shared();
    JournalDocument* doc = f.open();
    QCoreApplication::processEvents();
    double window = 0, raw = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        doc->scopeButtons()->button(0)->click();
        benchmark::DoNotOptimize(doc->allJournalEntries()->arrangedCount());
        window += double(t.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        raw += rawSeconds(QFileInfo(f.path).absoluteFilePath(), kRange, &rows);
        doc->scopeButtons()->button(0)->click();
        state.ResumeTiming();
    }
    state.counters["scope_vs_raw_range"] = window / raw;
    state.counters["rows"] = rows;
    doc->journal()->close();
    QCoreApplication::processEvents();
}

void BM_SearchKeystroke(benchmark::State& state)
{
    Fixture& f = Fixture::shared();
    JournalDocument* doc = f.open();
    QCoreApplication::processEvents();
    double window = 0, raw = 0;
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_9, Qt::NoModifier, QStringLiteral("9"));
        QCoreApplication::sendEvent(doc->searchField(), &key);
        benchmark::DoNotOptimize(doc->allJournalEntries()->arrangedCount());
        window += double(t.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        raw += rawSeconds(QFileInfo(f.path).absoluteFilePath(), kRange, &rows);
        doc->searchField()->clear();
        doc->journalFilter()->setQueryWords(QString());
        state.ResumeTiming();
    }
    state.counters["keystroke_vs_raw_range"] = window / raw;
    doc->journal()->close();
    QCoreApplication::processEvents();
}

BENCHMARK(BM_OpenWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ScopeChange)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    Fixture::instance().reset();
    benchmark::Shutdown();
    return 0;
}
