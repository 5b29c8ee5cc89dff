/* Small helpers of the generator: HTML text, bounded file reads, the host's log. */
#define _GNU_SOURCE
#include "TessivarQL_p.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

void ql_buffer_init(QLBuffer* b)
{
    b->data = NULL;
    b->size = 0;
    b->capacity = 0;
    b->ok = 1;
}

void ql_buffer_free(QLBuffer* b)
{
    free(b->data);
    ql_buffer_init(b);
}

void ql_append(QLBuffer* b, const char* bytes, size_t length)
{
    if (!b->ok || length == 0)
        return;
    if (b->size + length > b->capacity) {
        size_t capacity = b->capacity ? b->capacity : 4096;
        while (capacity < b->size + length) {
            if (capacity > SIZE_MAX / 2) {
                b->ok = 0;
                return;
            }
            capacity *= 2;
        }
        char* data = realloc(b->data, capacity);
        if (!data) {
            b->ok = 0;
            return;
        }
        b->data = data;
        b->capacity = capacity;
    }
    memcpy(b->data + b->size, bytes, length);
    b->size += length;
}

void ql_append_text(QLBuffer* b, const char* text)
{
    ql_append(b, text, strlen(text));
}

/* The length of the valid UTF-8 sequence at s, or 0 and in *consumed the length of its longest
 * valid start (each such start becomes one replacement character). */
static size_t utf8Sequence(const unsigned char* s, size_t n, size_t* consumed)
{
    const unsigned char c = s[0];
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF) {
        need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need = 2;
        if (c == 0xE0)
            lo = 0xA0;
        else if (c == 0xED)
            hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        if (c == 0xF0)
            lo = 0x90;
        else if (c == 0xF4)
            hi = 0x8F;
    } else {
        *consumed = 1;
        return 0;
    }
    size_t i = 1;
    for (; i <= need; ++i) {
        if (i >= n || s[i] < lo || s[i] > hi) {
            *consumed = i;
            return 0;
        }
        lo = 0x80;
        hi = 0xBF;
    }
    return i;
}

void ql_append_escaped(QLBuffer* b, const char* bytes, size_t length, int quotes)
{
    const unsigned char* s = (const unsigned char*)bytes;
    size_t run = 0; /* start of the plain bytes not yet written */
    size_t i = 0;
    while (i < length) {
        const char* entity = NULL;
        switch (s[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = quotes ? "&quot;" : NULL;
            break;
        default:
            break;
        }
        if (entity) {
            ql_append(b, bytes + run, i - run);
            ql_append_text(b, entity);
            run = ++i;
            continue;
        }
        size_t consumed = 0;
        const size_t valid = utf8Sequence(s + i, length - i, &consumed);
        if (valid) {
            i += valid;
            continue;
        }
        ql_append(b, bytes + run, i - run);
        ql_append_text(b, "\xEF\xBF\xBD");
        i += consumed;
        run = i;
    }
    ql_append(b, bytes + run, length - run);
}

/* Opening without blocking: a FIFO would otherwise wait for a writer. */
static int openRegular(const char* path, const char** reason)
{
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = strerror(errno);
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *reason = "not a regular file";
        return -1;
    }
    return fd;
}

int ql_is_regular_file(const char* path, const char** reason)
{
    const int fd = openRegular(path, reason);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}

int ql_read_regular_file(const char* path, size_t maxBytes, char** out, size_t* length, const char** reason)
{
    *out = NULL;
    *length = 0;
    const int fd = openRegular(path, reason);
    if (fd < 0)
        return 0;
    /* One byte more than allowed tells a file that is too large, whatever its size claims. */
    char* data = malloc(maxBytes + 1);
    if (!data) {
        close(fd);
        *reason = "out of memory";
        return 0;
    }
    size_t size = 0;
    while (size < maxBytes + 1) {
        const ssize_t n = read(fd, data + size, maxBytes + 1 - size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            *reason = strerror(errno);
            free(data);
            close(fd);
            return 0;
        }
        if (n == 0)
            break;
        size += (size_t)n;
    }
    close(fd);
    if (size > maxBytes) {
        free(data);
        *reason = "file too large";
        return 0;
    }
    *out = data;
    *length = size;
    return 1;
}

void ql_log(const void* thisInterface, const char* prefix, const char* detail)
{
    const QLPluginInstance* instance = thisInterface;
    if (!instance || !instance->host || !instance->host->log)
        return;
    QLBuffer line;
    ql_buffer_init(&line);
    ql_append_text(&line, prefix);
    if (detail)
        ql_append_text(&line, detail);
    ql_append(&line, "", 1);
    if (line.ok)
        instance->host->log(instance->host->context, line.data);
    ql_buffer_free(&line);
}

int ql_is_unsafe_link_target(const char* target, size_t length)
{
    size_t i = 0;
    while (i < length && (unsigned char)target[i] <= 0x20)
        ++i;
    /* Browsers drop tabs and line breaks anywhere in a URL, so they cannot hide a scheme either. */
    char scheme[16];
    size_t n = 0;
    for (; i < length; ++i) {
        char c = target[i];
        if (c == '\t' || c == '\n' || c == '\r')
            continue;
        if (c == ':')
            break;
        if (n == sizeof scheme - 1)
            return 0;
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        scheme[n++] = c;
    }
    if (i >= length)
        return 0;
    scheme[n] = 0;
    return strcmp(scheme, "javascript") == 0 || strcmp(scheme, "vbscript") == 0 ||
           strcmp(scheme, "data") == 0;
}

int ql_module_folder(char* buf, size_t size)
{
    Dl_info info;
    if (!dladdr((void*)ql_module_folder, &info) || !info.dli_fname)
        return 0;
    const char* slash = strrchr(info.dli_fname, '/');
    if (!slash)
        return 0;
    const size_t n = (size_t)(slash - info.dli_fname) + 1;
    if (n + 1 > size)
        return 0;
    memcpy(buf, info.dli_fname, n);
    buf[n] = 0;
    return 1;
}
