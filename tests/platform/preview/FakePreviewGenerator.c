/* A generator for the host's tests; the content type picks what it does:
 *   test.html   hands "<p>PATH</p>" at 10 x 20
 *   test.slow   waits until cancelled and hands nothing
 *   test.stuck  ignores the cancellation for 400 ms, then hands data anyway
 * Built with FAKE_NO_INTERFACE its query answers no interface. */
#include "platform/preview/PreviewGeneratorABI.h"

#include <stdatomic.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

typedef struct Instance
{
    PreviewGeneratorInterface* table;
    const PreviewGeneratorHost* host;
    _Atomic uint32_t count;
} Instance;

static const PreviewGeneratorUUID kFactory = {
    {0xC0, 0xFF, 0xEE, 0, 0, 0, 0x40, 0, 0x80, 0, 0, 0, 0, 0, 0, 1}};

static void nap(long ms)
{
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static uint32_t addRef(void* self)
{
    return atomic_fetch_add(&((Instance*)self)->count, 1) + 1;
}

static uint32_t release(void* self)
{
    Instance* i = self;
    const uint32_t n = atomic_fetch_sub(&i->count, 1) - 1;
    if (n == 0) {
        const PreviewGeneratorHost* host = i->host;
        free(i->table);
        free(i);
        host->removeFactoryInstance(host->context, kFactory);
    }
    return n;
}

static int32_t preview(void* self, PreviewGeneratorRequest* request, const char* path, const char* type,
                       const PreviewGeneratorOptions* options)
{
    (void)options;
    Instance* i = self;
    if (strcmp(type, "test.slow") == 0) {
        while (!request->isCancelled(request))
            nap(5);
        return 0;
    }
    if (strcmp(type, "test.stuck") == 0)
        nap(400);
    char html[4096] = "<p>";
    strncat(html, path, sizeof html - 16);
    strcat(html, "</p>");
    i->host->log(i->host->context, "previewed");
    request->setDataRepresentation(request, html, strlen(html), PREVIEW_GENERATOR_HTML_TYPE, "UTF-8",
                                   "text/html", 10, 20);
    return 0;
}

static int32_t query(void* self, PreviewGeneratorUUID iid, void** out)
{
    const PreviewGeneratorUUID callbacks = PREVIEW_GENERATOR_CALLBACKS_ID;
#ifdef FAKE_NO_INTERFACE
    (void)callbacks;
    (void)iid;
    *out = NULL;
    (void)self;
    return PREVIEW_GENERATOR_NO_INTERFACE;
#else
    if (memcmp(iid.bytes, callbacks.bytes, 16) != 0) {
        *out = NULL;
        return PREVIEW_GENERATOR_NO_INTERFACE;
    }
    ((Instance*)self)->table->GeneratePreviewForURL = preview;
    addRef(self);
    *out = self;
    return 0;
#endif
}

PREVIEW_GENERATOR_EXPORT void* FakeFactory(const PreviewGeneratorHost* host, PreviewGeneratorUUID type)
{
    const PreviewGeneratorUUID expected = PREVIEW_GENERATOR_TYPE_ID;
    if (memcmp(type.bytes, expected.bytes, 16) != 0)
        return NULL;
    Instance* i = calloc(1, sizeof *i);
    i->table = calloc(1, sizeof *i->table);
    i->table->QueryInterface = query;
    i->table->AddRef = addRef;
    i->table->Release = release;
    i->host = host;
    atomic_init(&i->count, 1);
    host->addFactoryInstance(host->context, kFactory);
    return i;
}
