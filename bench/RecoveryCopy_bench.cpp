// Recovery copies of a journal of 100 000 entries with 100 unsaved new entries (SQLite store, entries
// loaded), in one run:
//   CopyAgainstFileCopy   writing the recovery copy (copy of the store, the changes applied, renamed
//                         into place) against copying the store file; counters recovery_ms,
//                         file_copy_ms and their ratio
//   BlockedBesidePass     the time the main thread is held by starting a copy (the snapshot of the
//                         changes; the copy is written on another thread) beside one automatic
//                         recording pass into the same journal; counters blocked_us and pass_us
#include "Tessivar/journal/JournalModel.h"
#include "bench/RecorderBenchSupport.h"
#include "platform/documents/PersistentDocument.h"
#include "platform/store/SqliteStore.h"

#include <QThread>

#include <chrono>

using namespace tessivar;

namespace {

constexpr int kEntries = 100000;
constexpr int kUnsaved = 100;

class Journal : public platform::PersistentDocument
{
public:
    std::shared_ptr<const platform::Model> managedObjectModel() const override { return journalModel(); }
};

// The recorder writes into the journal's context.
class JournalHost : public test::TestHost
{
public:
    platform::ObjectContext* journalContext() override { return journal; }
    platform::ObjectContext* journal = nullptr;
};

void addEntry(platform::ObjectContext* context, const QString& url, const QDateTime& end)
{
    platform::ManagedObject* e = context->insertNewObject(QStringLiteral("JournalEntry"));
    e->setValueForKey(QStringLiteral("recid"), url.section(u'/', -1));
    e->setValueForKey(QStringLiteral("url_path"), url);
    e->setValueForKey(QStringLiteral("app_name"), QStringLiteral("Browser"));
    e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("A page of the site, as a window title reads"));
    e->setValueForKey(QStringLiteral("stare_count"), 1);
    e->setValueForKey(QStringLiteral("start_date"), end.addSecs(-60));
    e->setValueForKey(QStringLiteral("end_date"), end);
}

struct Fixture
{
    Fixture()
    {
        store = dir.filePath(QStringLiteral("Journal.tessivar"));
        copy = dir.filePath(QStringLiteral("copy.tessivar"));
        const QDateTime base = QDateTime::fromSecsSinceEpoch(qint64(clock.now()) - 60, Qt::UTC);
        {
            platform::ObjectContext context(journalModel());
            (void)context.setPersistentStore(platform::SqliteStore::open(store, journalModel()));
            for (int i = 0; i < kEntries; ++i)
                addEntry(&context, QStringLiteral("http://example.org/%1").arg(i),
                         i % 10 == 0 ? base : base.addSecs(-86400));
            if (!context.save())
                std::abort();
        }
        QString why;
        if (!journal.initWithContentsOfURLOfType(QUrl::fromLocalFile(store), QStringLiteral("journal"), &why))
            std::abort();
        platform::ObjectContext* context = journal.managedObjectContext();
        (void)context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE"));
        for (int i = 0; i < kUnsaved; ++i)
            addEntry(context, QStringLiteral("http://example.org/new/%1").arg(i), base);
    }
    QTemporaryDir dir;
    platform::VirtualClock clock;
    QString store, copy;
    Journal journal;
};

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void CopyAgainstFileCopy(benchmark::State& state)
{
    Fixture f;
    const QString plain = f.dir.filePath(QStringLiteral("plain.tessivar"));
    double recovery = 0, fileCopy = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        QString why;
        if (!f.journal.writeRecoveryCopyNow(f.copy, &why))
            state.SkipWithError(why.toUtf8().constData());
        recovery += msSince(start);
        QFile::remove(plain);
        start = std::chrono::steady_clock::now();
        if (!QFile::copy(f.store, plain))
            state.SkipWithError("the store file was not copied");
        fileCopy += msSince(start);
    }
    const double n = double(state.iterations());
    state.counters["recovery_ms"] = recovery / n;
    state.counters["file_copy_ms"] = fileCopy / n;
    state.counters["ratio"] = recovery / fileCopy;
}

void BlockedBesidePass(benchmark::State& state)
{
    Fixture f;
    JournalHost host;
    host.journal = f.journal.managedObjectContext();
    RecordController recorder(&host);
    recorder.setClock(&f.clock);
    bench::BrowserInFront browser(recorder, f.clock, QStringLiteral("http://example.org/50000"));

    double blocked = 0, pass = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool done = false;
        if (!f.journal.writeRecoveryCopy(f.copy, [&](bool, const QString&) { done = true; }))
            state.SkipWithError("a copy was still being written");
        blocked += msSince(start);
        start = std::chrono::steady_clock::now();
        browser.pass();
        pass += msSince(start);
        state.PauseTiming();
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QThread::usleep(200);
        }
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["blocked_us"] = blocked / n * 1000;
    state.counters["pass_us"] = pass / n * 1000;
}

} // namespace

BENCHMARK(CopyAgainstFileCopy)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BlockedBesidePass)->Unit(benchmark::kMillisecond)->Iterations(50);

int main(int argc, char** argv)
{
    return bench::runBenchmarks(argc, argv);
}
