/* The contract between the preview host and a generator plug-in: plain C, so a generator needs nothing
 * of ours but this file.
 *
 * A generator is NAME.so beside NAME.plist (XML) in the program's lib/tessivar/preview/. The property
 * list holds "BundleIdentifier", "Factories" (factory id text -> name of an exported factory function)
 * and "ContentTypes" (the type identifiers it previews).
 *
 * The host calls the factory with its host table and PREVIEW_GENERATOR_TYPE_ID; the answer is an
 * instance: a pointer to a struct whose first member points to the interface table. The host asks
 * QueryInterface for PREVIEW_GENERATOR_CALLBACKS_ID, calls the callbacks, and releases the instance
 * (once for the factory's reference, once for the query's). */
#ifndef TESSIVAR_PREVIEW_GENERATOR_ABI_H
#define TESSIVAR_PREVIEW_GENERATOR_ABI_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PREVIEW_GENERATOR_EXPORT __attribute__((visibility("default")))

typedef struct PreviewGeneratorUUID
{
    uint8_t bytes[16];
} PreviewGeneratorUUID;

/* 75AF0AD0-D72F-4066-BEAC-8E93C8026404: the type every generator's factory makes. */
#define PREVIEW_GENERATOR_TYPE_ID                                                                            \
    {                                                                                                        \
        {                                                                                                    \
            0x75, 0xAF, 0x0A, 0xD0, 0xD7, 0x2F, 0x40, 0x66, 0xBE, 0xAC, 0x8E, 0x93, 0xC8, 0x02, 0x64, 0x04   \
        }                                                                                                    \
    }
/* A64F3225-CF19-4451-BC5C-1261B263361C: the interface that carries the generation callbacks. */
#define PREVIEW_GENERATOR_CALLBACKS_ID                                                                       \
    {                                                                                                        \
        {                                                                                                    \
            0xA6, 0x4F, 0x32, 0x25, 0xCF, 0x19, 0x44, 0x51, 0xBC, 0x5C, 0x12, 0x61, 0xB2, 0x63, 0x36, 0x1C   \
        }                                                                                                    \
    }

#define PREVIEW_GENERATOR_OK ((int32_t)0)
#define PREVIEW_GENERATOR_NO_INTERFACE ((int32_t)0x80000004)

/* The content type of HTML data handed to a request. */
#define PREVIEW_GENERATOR_HTML_TYPE "public.html"

/* What the host lends a generator: passed as the factory's allocator argument and kept by the
 * instance until its last release, so it must outlive every instance made with it. Any thread may
 * call these; the host makes them thread-safe. */
typedef struct PreviewGeneratorHost
{
    void* context;
    /* One line for the host's log (UTF-8, no trailing newline). */
    void (*log)(void* context, const char* message);
    /* An instance bound to the factory id came to life / went away. */
    void (*addFactoryInstance)(void* context, PreviewGeneratorUUID factoryID);
    void (*removeFactoryInstance)(void* context, PreviewGeneratorUUID factoryID);
} PreviewGeneratorHost;

/* One preview or thumbnail call. The generator asks isCancelled as it goes and hands its result, at
 * most once, to setDataRepresentation; no call means no preview. */
typedef struct PreviewGeneratorRequest PreviewGeneratorRequest;
struct PreviewGeneratorRequest
{
    void* context;
    int (*isCancelled)(const PreviewGeneratorRequest* request);
    /* data is copied before the call returns; textEncoding and mimeType may be NULL. */
    void (*setDataRepresentation)(const PreviewGeneratorRequest* request, const void* data, size_t size,
                                  const char* contentType, const char* textEncoding, const char* mimeType,
                                  int32_t width, int32_t height);
};

/* What the host asks for besides the file. NULL means every default. */
typedef struct PreviewGeneratorOptions
{
    /* Rows at most in a list-like preview; 0 means all. */
    uint32_t rowsAtMost;
} PreviewGeneratorOptions;

/* The interface table, in slot order. The path is the file's local path (the file system's bytes);
 * the content type its type identifier. */
typedef struct PreviewGeneratorInterface
{
    void* reserved;
    int32_t (*QueryInterface)(void* thisInstance, PreviewGeneratorUUID interfaceID, void** out);
    uint32_t (*AddRef)(void* thisInstance);
    uint32_t (*Release)(void* thisInstance);
    int32_t (*GenerateThumbnailForURL)(void* thisInterface, PreviewGeneratorRequest* request,
                                       const char* path, const char* contentType,
                                       const PreviewGeneratorOptions* options, int32_t maxWidth,
                                       int32_t maxHeight);
    void (*CancelThumbnailGeneration)(void* thisInterface, PreviewGeneratorRequest* request);
    int32_t (*GeneratePreviewForURL)(void* thisInterface, PreviewGeneratorRequest* request, const char* path,
                                     const char* contentType, const PreviewGeneratorOptions* options);
    void (*CancelPreviewGeneration)(void* thisInterface, PreviewGeneratorRequest* request);
} PreviewGeneratorInterface;

/* The factory a generator's property list names: an instance for PREVIEW_GENERATOR_TYPE_ID, NULL for
 * any other type. */
typedef void* (*PreviewGeneratorFactory)(const PreviewGeneratorHost* allocator, PreviewGeneratorUUID typeID);

#ifdef __cplusplus
}
#endif

#endif
