#pragma once
// A full-text index in one SQLite file: documents named by a key text (a URL), their words in an FTS5
// table (unicode61, case and diacritics folded). Changes collect in one open transaction until flush().
// Main thread only; one object per index file.

#include <QList>
#include <QString>

#include <memory>

namespace platform {

struct FullTextHit
{
    QString key;
    double score = 0; // -bm25: larger is more relevant
};

struct FullTextSearchResult
{
    QList<FullTextHit> hits; // best first
    bool timedOut = false;   // the time limit stopped the search; hits holds what was found by then
    bool failed = false;     // the index could not be searched (see lastError())
};

class FullTextIndex
{
public:
    static constexpr int kMaxHits = 1000;
    static constexpr double kTimeLimitSeconds = 5.0;

    FullTextIndex();
    // Closes, which flushes; a failed flush is logged.
    ~FullTextIndex();
    FullTextIndex(const FullTextIndex&) = delete;
    FullTextIndex& operator=(const FullTextIndex&) = delete;

    // Opens the index file, creating it (readable by the user only) when it does not exist. An existing
    // file that is not a readable index of ours is left untouched and the index stays closed. The
    // folder must exist.
    [[nodiscard]] bool open(const QString& filePath);
    bool isOpen() const;
    QString filePath() const;
    // Why the last failed operation failed.
    QString lastError() const;

    // Adds the document, or replaces the text of the document with this key.
    [[nodiscard]] bool setDocument(const QString& key, const QString& text);
    // Removes the document; a key not in the index is no error.
    [[nodiscard]] bool removeDocument(const QString& key);
    bool containsDocument(const QString& key) const;
    // -1 when closed or unreadable.
    qint64 documentCount() const;

    bool hasPendingChanges() const;
    // Commits the pending changes. When the commit fails SQLite may have dropped them: then
    // hasPendingChanges() turns false.
    [[nodiscard]] bool flush();
    // Flushes and lets go of the file; every later operation does nothing. False when the flush failed.
    bool close();

    // Searches with the search field's syntax (FullTextQuery.h), at most maxHits hits in rank order.
    // Pending changes are searched too. A query that reduces to nothing finds nothing.
    FullTextSearchResult search(const QString& query, int maxHits = kMaxHits,
                                double timeLimitSeconds = kTimeLimitSeconds) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
