/* Bytes as a journal store: a table or nothing, never a crash, and the file stays as it was. */
#include "FakeHost_fuzz.h"

static char gStore[4096];
static char gJournal[4200];

int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    (void)argc, (void)argv;
    const char* tmp = getenv("TMPDIR");
    char base[4096];
    snprintf(base, sizeof base, "%s/tessivar-table-fuzz-XXXXXX", tmp && *tmp ? tmp : "/tmp");
    if (!mkdtemp(base))
        abort();
    snprintf(gStore, sizeof gStore, "%s/J.tessivar", base);
    snprintf(gJournal, sizeof gJournal, "%s-journal", gStore);
    return 0;
}

int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    if (!fuzzWrite(gStore, data, size))
        abort();
    FuzzAnswer answer = {NULL, 0, 0};
    fuzzPreview(gStore, "com.pelvaro.tessivar.journal", &answer);
    /* Read-only: the same bytes afterwards, and no journal beside them. */
    FILE* f = fopen(gStore, "rb");
    if (!f)
        abort();
    unsigned char* back = malloc(size + 1);
    const size_t n = fread(back, 1, size + 1, f);
    fclose(f);
    if (n != size || (size && memcmp(back, data, size) != 0) || access(gJournal, F_OK) == 0)
        abort();
    free(back);
    return 0;
}
