#pragma once
// The full-text index of one folder: "index.data" holds the words of every document, "index.sqlite" the
// bookkeeping (per document the modification date of the version indexed, so an unchanged file is read
// once). A document is a file, whose text is extracted, or a text given under any URL. Both files name
// a document by its key (encodeURL), never by its own URL. Main thread only.
//
// An index that cannot be opened or made leaves the engine closed: every operation then does nothing
// and a search calls no delegate. An existing "index.data" is never replaced or repaired.

#include "Stroven/SearchEngine/MYFileSearchDelegate.h"
#include "Stroven/SearchEngine/MYFoundItem.h"
#include "Stroven/SearchEngine/MYTextExtractor.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace platform {
class FullTextIndex;
}

namespace stroven {

namespace detail {
class IndexInfoStore;
}

class MYSearchEngine : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxHits = 1000;
    static constexpr double kSearchTimeLimit = 5.0; // seconds

    // Opens "index.data" in the folder, or makes the folder (with its parents) and a new index there.
    // Raises DirectoryError (ensure_dir_exists) when the folder cannot be made. The bookkeeping store is
    // opened on its first use.
    explicit MYSearchEngine(const QString& indexPath, QObject* parent = nullptr);
    // Closes.
    ~MYSearchEngine() override;

    // Indexes the file unless the version at its path is the one indexed. File URLs only.
    void addURLToIndex(const QUrl& url);
    void addURLsToIndex(const QList<QUrl>& urls);
    // Indexes the text as the document of the URL (any scheme), replacing an earlier one.
    void addStringToIndexWithURL(const QString& text, const QUrl& url);
    // Removes the document and its bookkeeping row; a URL never added changes nothing.
    void removeURLFromIndex(const QUrl& url);
    // Writes the pending index changes, then the bookkeeping.
    void flush();
    // Flushes and lets go of the index; every later operation does nothing.
    void close();

    // At most kMaxHits hits within kSearchTimeLimit, best first, handed to the delegate when it is a
    // MYFileSearchDelegate (also when there are none). The query is in the search field's syntax.
    void fulltextSearchWithQueryDelegate(const QString& query, QObject* delegate);

    // The key of a URL as text: "mysearchengine://internal/path?u=" and the URL's text escaped, with
    // "/" as "%2f" and ":" as "%3a". Text, because QUrl would write its escapes in upper case.
    static QString encodeURL(const QUrl& url);
    // The URL of a key; any other URL as it is.
    static QUrl decodeURL(const QUrl& url);

    // Saves the bookkeeping when it has changes; a failure is logged and the rows are kept for the next
    // try.
    void saveContentIndex();

    bool isOpen() const;
    QString indexPath() const { return m_indexPath; }
    QUrl indexURL() const { return QUrl::fromLocalFile(m_indexPath); }
    MYTextExtractor& extractor() { return m_extractor; }

private:
    detail::IndexInfoStore& info();

    QString m_indexPath;
    MYTextExtractor m_extractor;
    std::unique_ptr<platform::FullTextIndex> m_index; // null when closed
    std::unique_ptr<detail::IndexInfoStore> m_info;   // made on first use
};

} // namespace stroven
