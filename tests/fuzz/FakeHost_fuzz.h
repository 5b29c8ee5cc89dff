/* What both generator fuzz targets share: a fake host, a request that keeps the answer, and the
 * checks every answer must pass (valid UTF-8, one whole document, no script link). */
#ifndef TESSIVAR_FAKEHOST_FUZZ_H
#define TESSIVAR_FAKEHOST_FUZZ_H

#define _GNU_SOURCE

#include "platform/preview/PreviewGeneratorABI.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

void* QuickLookGeneratorPluginFactory(const PreviewGeneratorHost* allocator, PreviewGeneratorUUID typeID);

typedef struct FuzzAnswer
{
    char* data;
    size_t size;
    int calls;
} FuzzAnswer;

static void fuzzLog(void* context, const char* message)
{
    (void)context;
    if (!message)
        abort();
}

static int fuzzNotCancelled(const PreviewGeneratorRequest* request)
{
    (void)request;
    return 0;
}

static void fuzzSetData(const PreviewGeneratorRequest* request, const void* data, size_t size,
                        const char* contentType, const char* textEncoding, const char* mimeType,
                        int32_t width, int32_t height)
{
    (void)contentType, (void)textEncoding, (void)mimeType, (void)width, (void)height;
    FuzzAnswer* answer = request->context;
    ++answer->calls;
    free(answer->data);
    answer->data = malloc(size + 1);
    memcpy(answer->data, data, size);
    answer->data[size] = 0;
    answer->size = size;
}

static int fuzzValidUTF8(const unsigned char* s, size_t n)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t need;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            lo = c == 0xE0 ? 0xA0 : 0x80;
            hi = c == 0xED ? 0x9F : 0xBF;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF;
        } else {
            return 0;
        }
        if (i + need >= n)
            return 0;
        for (size_t k = 1; k <= need; ++k) {
            if (s[i + k] < lo || s[i + k] > hi)
                return 0;
            lo = 0x80;
            hi = 0xBF;
        }
        i += need + 1;
    }
    return 1;
}

/* Every answer: valid UTF-8, opens and closes once, and no href holds a script scheme. */
static void fuzzCheck(const FuzzAnswer* answer)
{
    if (answer->calls == 0)
        return;
    if (answer->calls != 1 || !fuzzValidUTF8((const unsigned char*)answer->data, answer->size) ||
        strncmp(answer->data, "<html>", 6) != 0 || answer->size < 14 ||
        strcmp(answer->data + answer->size - 14, "</body></html>") != 0 || strstr(answer->data + 6, "<html>"))
        abort();
    for (const char* href = strstr(answer->data, "href=\""); href; href = strstr(href + 1, "href=\"")) {
        char scheme[16] = {0};
        size_t n = 0;
        for (const char* p = href + 6; *p && *p != '"' && *p != ':' && n < sizeof scheme - 1; ++p)
            if ((unsigned char)*p > 0x20)
                scheme[n++] = (char)tolower((unsigned char)*p);
        if (!strcmp(scheme, "javascript") || !strcmp(scheme, "vbscript") || !strcmp(scheme, "data"))
            abort();
    }
}

/* The preview of the file through the exported factory, as a host makes it. */
static void fuzzPreview(const char* path, const char* contentType, FuzzAnswer* answer)
{
    static const PreviewGeneratorHost host = {NULL, fuzzLog, NULL, NULL};
    const PreviewGeneratorUUID type = PREVIEW_GENERATOR_TYPE_ID, callbacks = PREVIEW_GENERATOR_CALLBACKS_ID;
    void* instance = QuickLookGeneratorPluginFactory(&host, type);
    PreviewGeneratorInterface* table = *(PreviewGeneratorInterface**)instance;
    void* generator = NULL;
    if (table->QueryInterface(instance, callbacks, &generator) != 0)
        abort();
    PreviewGeneratorRequest request = {answer, fuzzNotCancelled, fuzzSetData};
    table->GeneratePreviewForURL(generator, &request, path, contentType, NULL);
    table->Release(generator);
    if (table->Release(instance) != 0)
        abort();
    fuzzCheck(answer);
    free(answer->data);
}

static int fuzzWrite(const char* path, const void* data, size_t size)
{
    FILE* f = fopen(path, "wb");
    if (!f)
        return 0;
    const int ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

#endif
