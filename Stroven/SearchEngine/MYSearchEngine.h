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
class ManagedObject;
class Model;
class ObjectContext;
class PersistentStore;
} // namespace platform

namespace stroven {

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
    // Writes the pending index changes, then the bookkeeping. When the index cannot commit, the
    // bookkeeping is not saved; when the index dropped its changes, so does the bookkeeping, and the
    // next add indexes those documents again.
    void flush();
    // Flushes and lets go of the index and the bookkeeping; every later operation does nothing.
    void close();

    // At most kMaxHits hits within kSearchTimeLimit, best first, handed to the delegate when it is a
    // MYFileSearchDelegate (also when there are none). The query is in the search field's syntax.
    void fulltextSearchWithQueryDelegate(const QString& query, QObject* delegate);

    // The key of a URL as text: "mysearchengine://internal/path?u=" and the URL's text escaped, with
    // "/" as "%2f" and ":" as "%3a". Text, because QUrl would write its escapes in upper case.
    static QString encodeURL(const QUrl& url);
    // The URL of a key; any other URL as it is.
    static QUrl decodeURL(const QUrl& url);

    // Saves the bookkeeping when it has changes. A failure is logged as "Unresolved error %@, %@"; the
    // rows stay for the next try.
    void saveContentIndex();
    // The IndexInfo row of a key (encodeURL's text); with create, a new row without cdate when there is
    // none. nullptr when there is none, and once the engine is closed.
    platform::ManagedObject* indexInfoForURLCreate(const QString& key, bool create);

    // The bookkeeping, made on first use: the model "SearchEngine" (entity IndexInfo: data_url, cdate),
    // the context, and its store "index.sqlite". A store that cannot be opened is reported once in the
    // error dialog; the context then works without one and its saves fail. nullptr once closed.
    static std::shared_ptr<const platform::Model> managedObjectModel();
    platform::ObjectContext* managedObjectContext();
    platform::PersistentStore* persistentStoreCoordinator();

    bool isOpen() const;
    QString indexPath() const { return m_indexPath; }
    QUrl indexURL() const { return QUrl::fromLocalFile(m_indexPath); }
    MYTextExtractor& extractor() { return m_extractor; }

private:
    // After a failed index operation: the unsaved rows go when the index has lost its changes.
    void forgetWhatTheIndexLost();

    QString m_indexPath;
    MYTextExtractor m_extractor;
    std::unique_ptr<platform::FullTextIndex> m_index; // null when closed
    std::unique_ptr<platform::ObjectContext> m_context;
};

} // namespace stroven
