/* The previews: the card of an entry's record file and the entry table of a journal store. Each call
 * reads the files afresh and keeps nothing. */
#include "TessivarQL_p.h"

#include <plist/plist.h>
#include <sqlite3.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

PREVIEW_GENERATOR_EXPORT void GeneratePreviewVovuzOrad(void* thisInterface, PreviewGeneratorRequest* request,
                                                       const char* path);
PREVIEW_GENERATOR_EXPORT void GeneratePreviewJournal(void* thisInterface, PreviewGeneratorRequest* request,
                                                     const char* path,
                                                     const PreviewGeneratorOptions* options);
PREVIEW_GENERATOR_EXPORT void GeneratePreviewJournalLive(void* thisInterface,
                                                         PreviewGeneratorRequest* request, const char* path,
                                                         const PreviewGeneratorOptions* options);
PREVIEW_GENERATOR_EXPORT void
GeneratePreviewJournalCached(void* thisInterface, PreviewGeneratorRequest* request, const char* path);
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

static const char kJournalType[] = "com.pelvaro.tessivar.journal";
static const char kEventType[] = "com.pelvaro.tessivar.event";
static const char kRecordFolder[] = "/JournalEntry/_records";
static const char kRecordLog[] = "Couldn't get managed object!";
static const char kStoreLog[] = "Unable to add persistent store coordinator - ";
static const char kModelFile[] = "TessivarQL.model.plist";
enum { kMaxRecordBytes = 1024 * 1024, kMaxModelBytes = 64 * 1024, kBusyTimeoutMs = 2000 };

static int isCancelled(const PreviewGeneratorRequest* request)
{
    return request && request->isCancelled && request->isCancelled(request);
}

static void hand(PreviewGeneratorRequest* request, const QLBuffer* html, int32_t width, int32_t height)
{
    if (request && request->setDataRepresentation && html->ok)
        request->setDataRepresentation(request, html->data ? html->data : "", html->size,
                                       PREVIEW_GENERATOR_HTML_TYPE, "UTF-8", "text/html", width, height);
}

/* ---- the card ---- */

/* A text value of the record; NULL for a missing or non-text one. */
static const char* recordText(plist_t dict, const char* key, size_t* length)
{
    plist_t node = plist_dict_get_item(dict, key);
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return NULL;
    uint64_t n = 0;
    const char* text = plist_get_string_ptr(node, &n);
    if (!text)
        return NULL;
    *length = (size_t)n;
    return text;
}

static void appendLink(QLBuffer* html, const char* target, size_t targetLength, const char* text,
                       size_t textLength)
{
    if (ql_is_unsafe_link_target(target, targetLength)) {
        ql_append_escaped(html, text, textLength, 1);
        return;
    }
    ql_append_text(html, "<a href=\"");
    ql_append_escaped(html, target, targetLength, 1);
    ql_append_text(html, "\">");
    ql_append_escaped(html, text, textLength, 1);
    ql_append_text(html, "</a>");
}

/* The last component of a path, trailing slashes aside. */
static const char* lastPathComponent(const char* path, size_t length, size_t* componentLength)
{
    size_t end = length;
    while (end > 1 && path[end - 1] == '/')
        --end;
    size_t start = end;
    while (start > 0 && path[start - 1] != '/')
        --start;
    if (start == end && end > 0) /* the root itself */
        start = end - 1;
    *componentLength = end - start;
    return path + start;
}

void GeneratePreviewVovuzOrad(void* thisInterface, PreviewGeneratorRequest* request, const char* path)
{
    char* bytes = NULL;
    size_t size = 0;
    const char* reason = NULL;
    plist_t record = NULL;
    if (path && ql_read_regular_file(path, kMaxRecordBytes, &bytes, &size, &reason) && size > 0 &&
        size <= UINT32_MAX)
        plist_from_memory(bytes, (uint32_t)size, &record);
    free(bytes);
    if (isCancelled(request)) {
        plist_free(record);
        return;
    }
    if (!record || plist_get_node_type(record) != PLIST_DICT) {
        plist_free(record);
        ql_log(thisInterface, kRecordLog, NULL);
        return;
    }

    QLBuffer html;
    ql_buffer_init(&html);
    ql_append_text(&html,
                   "<html><body bgcolor=\"white\" style=\"font-family: 'Lucida Grande';font-size: 13;\">");
    size_t n = 0;
    const char* value = recordText(record, "_store_path", &n);
    if (value) {
        size_t nameLength = 0;
        const char* name = lastPathComponent(value, n, &nameLength);
        ql_append_text(&html, "<h3>journal:</h3>");
        appendLink(&html, value, n, name, nameLength);
    }
    ql_append_text(&html, "<h3>title:</h3>");
    if ((value = recordText(record, "win_name", &n)))
        ql_append_escaped(&html, value, n, 1);
    ql_append_text(&html, "<h3>app name:</h3>");
    if ((value = recordText(record, "app_name", &n)))
        ql_append_escaped(&html, value, n, 1);
    ql_append_text(&html, "<h3>path:</h3>");
    if ((value = recordText(record, "url_path", &n)))
        appendLink(&html, value, n, value, n);
    ql_append_text(&html, "</body></html>");
    plist_free(record);
    hand(request, &html, 200, 200);
    ql_buffer_free(&html);
}

/* ---- the entry table ---- */

typedef struct StoreError
{
    char text[512];
} StoreError;

static void setError(StoreError* error, const char* what, const char* detail)
{
    if (!what)
        what = "";
    snprintf(error->text, sizeof error->text, "%s%s%s", what, detail ? ": " : "", detail ? detail : "");
}

/* "file:" URI of the path, every byte but the unreserved ones and "/" percent-encoded. */
static char* storeURI(const char* path)
{
    static const char kSuffix[] = "?mode=ro";
    const size_t length = strlen(path);
    char* uri = malloc(5 + length * 3 + sizeof kSuffix);
    if (!uri)
        return NULL;
    char* out = uri;
    memcpy(out, "file:", 5);
    out += 5;
    for (size_t i = 0; i < length; ++i) {
        const unsigned char c = (unsigned char)path[i];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            *out++ = (char)c;
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            *out++ = '%';
            *out++ = kHex[c >> 4];
            *out++ = kHex[c & 15];
        }
    }
    memcpy(out, kSuffix, sizeof kSuffix);
    return uri;
}

static const char* storeReason(sqlite3* db)
{
    /* A read-only opener may not roll a cut-short save back; the program does at its next open. */
    if (sqlite3_extended_errcode(db) == SQLITE_READONLY_ROLLBACK)
        return "a save was cut short and the store needs recovery by Tessivar";
    return sqlite3_errmsg(db);
}

/* One value of a one-row query with text parameters; 0 with the error when the query fails. */
static int queryValue(sqlite3* db, const char* sql, const char* p1, const char* p2,
                      int (*accept)(sqlite3_stmt*, void*), void* acceptContext, StoreError* error)
{
    sqlite3_stmt* stmt = NULL;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, NULL) != SQLITE_OK) {
        setError(error, "cannot read the store", storeReason(db));
        return 0;
    }
    if (p1)
        sqlite3_bind_text(stmt, 1, p1, -1, SQLITE_STATIC);
    if (p2)
        sqlite3_bind_text(stmt, 2, p2, -1, SQLITE_STATIC);
    const int rc = sqlite3_step(stmt);
    int ok = 0;
    if (rc == SQLITE_ROW)
        ok = accept(stmt, acceptContext);
    else if (rc != SQLITE_DONE)
        setError(error, "cannot read the store", storeReason(db));
    sqlite3_finalize(stmt);
    return ok;
}

static int acceptText(sqlite3_stmt* stmt, void* expected)
{
    return sqlite3_column_type(stmt, 0) == SQLITE_TEXT &&
           strcmp((const char*)sqlite3_column_text(stmt, 0), (const char*)expected) == 0;
}

static int acceptFormatVersion(sqlite3_stmt* stmt, void* unused)
{
    (void)unused;
    return sqlite3_column_type(stmt, 0) == SQLITE_INTEGER && sqlite3_column_int64(stmt, 0) <= 1;
}

/* The store's attributes against the model copy beside the module. */
static int matchesModel(sqlite3* db, StoreError* error)
{
    char path[4096];
    if (!ql_module_folder(path, sizeof path - sizeof kModelFile)) {
        setError(error, "the generator's model is missing", NULL);
        return 0;
    }
    strcat(path, kModelFile);
    char* bytes = NULL;
    size_t size = 0;
    const char* reason = NULL;
    plist_t model = NULL;
    if (ql_read_regular_file(path, kMaxModelBytes, &bytes, &size, &reason) && size > 0)
        plist_from_memory(bytes, (uint32_t)size, &model);
    free(bytes);
    plist_t entity =
        model && plist_get_node_type(model) == PLIST_DICT ? plist_dict_get_item(model, "JournalEntry") : NULL;
    if (!entity || plist_get_node_type(entity) != PLIST_DICT || plist_dict_get_size(entity) == 0) {
        plist_free(model);
        setError(error, "the generator's model is missing", path);
        return 0;
    }
    int ok = 1;
    plist_dict_iter it = NULL;
    plist_dict_new_iter(entity, &it);
    for (;;) {
        char* attribute = NULL;
        plist_t type = NULL;
        plist_dict_next_item(entity, it, &attribute, &type);
        if (!attribute)
            break;
        char* typeName = NULL;
        if (type && plist_get_node_type(type) == PLIST_STRING)
            plist_get_string_val(type, &typeName);
        StoreError queryError = {{0}};
        if (!typeName ||
            !queryValue(db,
                        "SELECT \"type\" FROM \"_store_attributes\" WHERE \"entity\"='JournalEntry' "
                        "AND \"attribute\"=?1",
                        attribute, NULL, acceptText, typeName, &queryError)) {
            if (queryError.text[0])
                *error = queryError;
            else
                setError(error, "a JournalEntry attribute of the store does not match the model", attribute);
            ok = 0;
        }
        free(typeName);
        free(attribute);
        if (!ok)
            break;
    }
    free(it);
    plist_free(model);
    return ok;
}

static int checkStore(sqlite3* db, StoreError* error)
{
    if (!queryValue(db, "SELECT \"value\" FROM \"_store_meta\" WHERE \"key\"='model'", NULL, NULL, acceptText,
                    (void*)"JournalDocument", error)) {
        if (!error->text[0])
            setError(error, "not a journal store", NULL);
        return 0;
    }
    if (!queryValue(db, "SELECT \"value\" FROM \"_store_meta\" WHERE \"key\"='format_version'", NULL, NULL,
                    acceptFormatVersion, NULL, error)) {
        if (!error->text[0])
            setError(error, "the store's format version is not known here", NULL);
        return 0;
    }
    if (!queryValue(db, "SELECT \"type\" FROM \"sqlite_master\" WHERE \"name\"='JournalEntry'", NULL, NULL,
                    acceptText, (void*)"table", error)) {
        if (!error->text[0])
            setError(error, "the store has no JournalEntry table", NULL);
        return 0;
    }
    return matchesModel(db, error);
}

static sqlite3* openStore(const char* path, StoreError* error)
{
    const char* reason = NULL;
    if (!ql_is_regular_file(path, &reason)) {
        setError(error, path, reason);
        return NULL;
    }
    char* uri = storeURI(path);
    if (!uri) {
        setError(error, "out of memory", NULL);
        return NULL;
    }
    sqlite3* db = NULL;
    const int rc =
        sqlite3_open_v2(uri, &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, NULL);
    free(uri);
    if (rc != SQLITE_OK) {
        setError(error, path, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        return NULL;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, (int*)NULL);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, (int*)NULL);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, (int*)NULL);
    if (!checkStore(db, error)) {
        sqlite3_close(db);
        return NULL;
    }
    return db;
}

static void appendCell(QLBuffer* html, sqlite3_stmt* stmt, int column)
{
    if (sqlite3_column_type(stmt, column) != SQLITE_TEXT)
        return;
    const char* text = (const char*)sqlite3_column_text(stmt, column);
    ql_append_escaped(html, text, (size_t)sqlite3_column_bytes(stmt, column), 0);
}

void GeneratePreviewJournalLive(void* thisInterface, PreviewGeneratorRequest* request, const char* path,
                                const PreviewGeneratorOptions* options)
{
    StoreError error = {{0}};
    sqlite3* db = path ? openStore(path, &error) : NULL;
    if (!db) {
        ql_log(thisInterface, kStoreLog, error.text[0] ? error.text : "no store");
        return;
    }
    sqlite3_stmt* stmt = NULL;
    if (sqlite3_prepare_v2(db,
                           "SELECT \"app_name\",\"win_name\" FROM \"JournalEntry\" "
                           "ORDER BY \"end_date\" DESC LIMIT ?1",
                           -1, &stmt, NULL) != SQLITE_OK) {
        ql_log(thisInterface, kStoreLog, sqlite3_errmsg(db));
        sqlite3_close(db);
        return;
    }
    sqlite3_bind_int64(stmt, 1, options && options->rowsAtMost ? (sqlite3_int64)options->rowsAtMost : -1);

    QLBuffer html;
    ql_buffer_init(&html);
    ql_append_text(&html, "<html><head><style>* { font-family:'Lucida Grande';font-size:12px; }</style>"
                          "<body bgcolor=\"white\"><table>");
    int rc;
    unsigned long rows = 0;
    int cancelled = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if ((++rows & 255) == 0 && isCancelled(request)) {
            cancelled = 1;
            break;
        }
        ql_append_text(&html, "<tr><td>");
        appendCell(&html, stmt, 0);
        ql_append_text(&html, "</td><td nowrap>");
        appendCell(&html, stmt, 1);
        ql_append_text(&html, "</td></tr>");
    }
    ql_append_text(&html, "</table></body></html>");
    if (cancelled || isCancelled(request)) {
        /* nothing: the asker has gone */
    } else if (rc != SQLITE_DONE) {
        /* A damaged page shows up only while stepping; an empty table would pass it off as empty. */
        ql_log(thisInterface, kStoreLog, sqlite3_errmsg(db));
    } else if (!html.ok) {
        ql_log(thisInterface, kStoreLog, "out of memory");
    } else {
        hand(request, &html, 1024, 768);
    }
    ql_buffer_free(&html);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

void GeneratePreviewJournal(void* thisInterface, PreviewGeneratorRequest* request, const char* path,
                            const PreviewGeneratorOptions* options)
{
    if (isCancelled(request))
        return;
    GeneratePreviewJournalLive(thisInterface, request, path, options);
}

void GeneratePreviewJournalCached(void* thisInterface, PreviewGeneratorRequest* request, const char* path)
{
    (void)thisInterface;
    (void)request;
    (void)path;
}

/* ---- the callbacks ---- */

int32_t GeneratePreviewForURL(void* thisInterface, PreviewGeneratorRequest* request, const char* path,
                              const char* contentType, const PreviewGeneratorOptions* options)
{
    if (!path || !contentType)
        return PREVIEW_GENERATOR_OK;
    if (strcmp(contentType, kEventType) == 0 && strstr(path, kRecordFolder)) {
        if (!isCancelled(request))
            GeneratePreviewVovuzOrad(thisInterface, request, path);
    } else if (strcmp(contentType, kJournalType) == 0) {
        GeneratePreviewJournal(thisInterface, request, path, options);
    }
    return PREVIEW_GENERATOR_OK;
}

int32_t GenerateThumbnailForURL(void* thisInterface, PreviewGeneratorRequest* request, const char* path,
                                const char* contentType, const PreviewGeneratorOptions* options,
                                int32_t maxWidth, int32_t maxHeight)
{
    (void)thisInterface;
    (void)request;
    (void)path;
    (void)contentType;
    (void)options;
    (void)maxWidth;
    (void)maxHeight;
    return PREVIEW_GENERATOR_OK;
}

void CancelThumbnailGeneration(void* thisInterface, PreviewGeneratorRequest* request)
{
    (void)thisInterface;
    (void)request;
}

void CancelPreviewGeneration(void* thisInterface, PreviewGeneratorRequest* request)
{
    (void)thisInterface;
    (void)request;
}
