/* The plug-in's instance: factory, interface query and reference counting. Hosts may call from any
 * thread, so the count only changes atomically. */
#include "TessivarQL_p.h"

#include <stdlib.h>
#include <string.h>

PREVIEW_GENERATOR_EXPORT int32_t QuickLookGeneratorQueryInterface(void* thisInstance,
                                                                  PreviewGeneratorUUID interfaceID,
                                                                  void** out);
PREVIEW_GENERATOR_EXPORT uint32_t QuickLookGeneratorPluginAddRef(void* thisInstance);
PREVIEW_GENERATOR_EXPORT uint32_t QuickLookGeneratorPluginRelease(void* thisInstance);
PREVIEW_GENERATOR_EXPORT int32_t GenerateThumbnailForURL(void* thisInterface,
                                                         PreviewGeneratorRequest* request, const char* path,
                                                         const char* contentType,
                                                         const PreviewGeneratorOptions* options,
                                                         int32_t maxWidth, int32_t maxHeight);
PREVIEW_GENERATOR_EXPORT void CancelThumbnailGeneration(void* thisInterface,
                                                        PreviewGeneratorRequest* request);
PREVIEW_GENERATOR_EXPORT int32_t GeneratePreviewForURL(void* thisInterface, PreviewGeneratorRequest* request,
                                                       const char* path, const char* contentType,
                                                       const PreviewGeneratorOptions* options);
PREVIEW_GENERATOR_EXPORT void CancelPreviewGeneration(void* thisInterface, PreviewGeneratorRequest* request);
PREVIEW_GENERATOR_EXPORT QLPluginInstance*
AllocQuickLookGeneratorPluginType(PreviewGeneratorUUID factoryID, const PreviewGeneratorHost* host);
PREVIEW_GENERATOR_EXPORT void DeallocQuickLookGeneratorPluginType(QLPluginInstance* instance);
PREVIEW_GENERATOR_EXPORT void* QuickLookGeneratorPluginFactory(const PreviewGeneratorHost* allocator,
                                                               PreviewGeneratorUUID typeID);

/* 798BDB90-F285-4100-9B08-975C7C3CD29A, the id the registration names. */
static const PreviewGeneratorUUID kFactoryID = {
    {0x79, 0x8B, 0xDB, 0x90, 0xF2, 0x85, 0x41, 0x00, 0x9B, 0x08, 0x97, 0x5C, 0x7C, 0x3C, 0xD2, 0x9A}};
static const PreviewGeneratorUUID kGeneratorTypeID = PREVIEW_GENERATOR_TYPE_ID;
static const PreviewGeneratorUUID kCallbacksID = PREVIEW_GENERATOR_CALLBACKS_ID;

/* The callbacks stay empty here; the query fills them into the instance's copy. */
static const PreviewGeneratorInterface kTemplateTable = {
    NULL,
    QuickLookGeneratorQueryInterface,
    QuickLookGeneratorPluginAddRef,
    QuickLookGeneratorPluginRelease,
    NULL,
    NULL,
    NULL,
    NULL,
};

static int sameUUID(PreviewGeneratorUUID a, PreviewGeneratorUUID b)
{
    return memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

QLPluginInstance* AllocQuickLookGeneratorPluginType(PreviewGeneratorUUID factoryID,
                                                    const PreviewGeneratorHost* host)
{
    QLPluginInstance* instance = calloc(1, sizeof *instance);
    if (!instance)
        return NULL;
    instance->table = malloc(sizeof *instance->table);
    if (!instance->table) {
        free(instance);
        return NULL;
    }
    memcpy(instance->table, &kTemplateTable, sizeof kTemplateTable);
    instance->factoryID = factoryID;
    instance->host = host;
    atomic_init(&instance->refCount, 1);
    if (host && host->addFactoryInstance)
        host->addFactoryInstance(host->context, factoryID);
    return instance;
}

void DeallocQuickLookGeneratorPluginType(QLPluginInstance* instance)
{
    if (!instance)
        return;
    const PreviewGeneratorHost* host = instance->host;
    const PreviewGeneratorUUID factoryID = instance->factoryID;
    free(instance->table);
    free(instance);
    if (host && host->removeFactoryInstance)
        host->removeFactoryInstance(host->context, factoryID);
}

void* QuickLookGeneratorPluginFactory(const PreviewGeneratorHost* allocator, PreviewGeneratorUUID typeID)
{
    if (!sameUUID(typeID, kGeneratorTypeID))
        return NULL;
    return AllocQuickLookGeneratorPluginType(kFactoryID, allocator);
}

int32_t QuickLookGeneratorQueryInterface(void* thisInstance, PreviewGeneratorUUID interfaceID, void** out)
{
    QLPluginInstance* instance = thisInstance;
    if (!instance || !sameUUID(interfaceID, kCallbacksID)) {
        if (out)
            *out = NULL;
        return PREVIEW_GENERATOR_NO_INTERFACE;
    }
    instance->table->GenerateThumbnailForURL = GenerateThumbnailForURL;
    instance->table->CancelThumbnailGeneration = CancelThumbnailGeneration;
    instance->table->GeneratePreviewForURL = GeneratePreviewForURL;
    instance->table->CancelPreviewGeneration = CancelPreviewGeneration;
    QuickLookGeneratorPluginAddRef(instance);
    if (out)
        *out = instance;
    return PREVIEW_GENERATOR_OK;
}

uint32_t QuickLookGeneratorPluginAddRef(void* thisInstance)
{
    QLPluginInstance* instance = thisInstance;
    return atomic_fetch_add(&instance->refCount, 1) + 1;
}

uint32_t QuickLookGeneratorPluginRelease(void* thisInstance)
{
    QLPluginInstance* instance = thisInstance;
    /* The value this decrement produced: another thread's release may free the instance right after. */
    const uint32_t count = atomic_fetch_sub(&instance->refCount, 1) - 1;
    if (count == 0)
        DeallocQuickLookGeneratorPluginType(instance);
    return count;
}
