/* Internals of the generator, shared between its files and hidden from the loader. */
#ifndef TESSIVARQL_P_H
#define TESSIVARQL_P_H

#include "platform/preview/PreviewGeneratorABI.h"

#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>

#define QL_HIDDEN __attribute__((visibility("hidden")))

/* One instance per factory call: the table copy comes first, so the instance pointer is also a
 * pointer to the table pointer, as hosts expect. */
typedef struct QLPluginInstance
{
    PreviewGeneratorInterface* table;
    PreviewGeneratorUUID factoryID;
    const PreviewGeneratorHost* host;
    _Atomic uint32_t refCount;
} QLPluginInstance;

/* A growable byte buffer; ok turns false when memory ran out, and every append after that does
 * nothing. */
typedef struct QLBuffer
{
    char* data;
    size_t size;
    size_t capacity;
    int ok;
} QLBuffer;

QL_HIDDEN void ql_buffer_init(QLBuffer* b);
QL_HIDDEN void ql_buffer_free(QLBuffer* b);
QL_HIDDEN void ql_append(QLBuffer* b, const char* bytes, size_t length);
QL_HIDDEN void ql_append_text(QLBuffer* b, const char* text);
/* Appends UTF-8 text (invalid sequences become U+FFFD) with "&", "<", ">" as entities, and the
 * double quote too when quotes is set. */
QL_HIDDEN void ql_append_escaped(QLBuffer* b, const char* bytes, size_t length, int quotes);

/* Reads a regular file (links followed) of at most maxBytes; 0 and a reason when it is something
 * else, larger, or unreadable. *out is malloc'ed. */
QL_HIDDEN int ql_read_regular_file(const char* path, size_t maxBytes, char** out, size_t* length,
                                   const char** reason);
/* Whether path names a regular file once links are followed; opening never blocks. */
QL_HIDDEN int ql_is_regular_file(const char* path, const char** reason);

/* The log line "<prefix><detail>" through the instance's host, when it has one. */
QL_HIDDEN void ql_log(const void* thisInterface, const char* prefix, const char* detail);

/* Whether a link target must be written as text only: a script or inline-data scheme. */
QL_HIDDEN int ql_is_unsafe_link_target(const char* target, size_t length);

/* The folder of this module, with a trailing slash, into buf; 0 when unknown. */
QL_HIDDEN int ql_module_folder(char* buf, size_t size);

#endif
