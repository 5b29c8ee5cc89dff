/* Bytes as an entry's record file: a card or nothing, never a crash. */
#include "FakeHost_fuzz.h"

#include <sys/stat.h>

static char gRecord[4096];

int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc, (void)argv;
    const char* tmp = getenv("TMPDIR");
    char base[4096];
    snprintf(base, sizeof base, "%s/tessivar-card-fuzz-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(base))
        abort();
    char folder[4096];
    snprintf(folder, sizeof folder, "%s/JournalEntry", base);
    mkdir(folder, 0700);
    snprintf(folder, sizeof folder, "%s/JournalEntry/_records", base);
    mkdir(folder, 0700);
    snprintf(gRecord, sizeof gRecord, "%s/1.tessievent", folder);
    return 0;
}

int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (!fuzzWrite(gRecord, data, size))
        abort();
    FuzzAnswer answer = {NULL, 0, 0};
    fuzzPreview(gRecord, "com.pelvaro.tessivar.event", &answer);
    return 0;
}
