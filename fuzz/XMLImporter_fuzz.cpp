// Outside bytes imported into a journal that already holds entries: nothing it holds may be lost or
// changed but what the file names (fuzz/ImportCheck.h), and nothing may crash.
#include "fuzz/ImportCheck.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QString templateStore, workStore;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Whatever the imported paths make the program look up stays in a folder of its own.
    static QTemporaryDir home(tessivar::importcheck::scratchBase() +
                              QStringLiteral("/tessivar-import-fuzz-XXXXXX"));
    if (!home.isValid())
        std::abort();
    setenv("HOME", QFile::encodeName(home.path()).constData(), 1);
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        unsetenv(name);
    static QCoreApplication app(*argc, *argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessivar"));
    // A line for every entry without an id would be most of the run.
    QLoggingCategory::setFilterRules(QStringLiteral("*.info=false\n*.debug=false"));
    templateStore = home.filePath(QStringLiteral("template.tessivar"));
    workStore = home.filePath(QStringLiteral("work.tessivar"));
    const QString error = tessivar::importcheck::makeFixtureStore(templateStore);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "fixture journal: %s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString broken = tessivar::importcheck::importAndCheck(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), templateStore, workStore);
    if (!broken.isEmpty()) {
        std::fprintf(stderr, "import rule broken: %s\n", qPrintable(broken));
        __builtin_trap();
    }
    return 0;
}
