#pragma once
// The program's own metadata index: Linux keeps no system-wide one, so we index the files we write
// ourselves — record files (one per journal entry), link files and journal stores — in an SQLite/FTS5
// file that is only a cache: damaged, it is rebuilt from the files. Each item answers the usual item
// attributes (kMDItemPath, kMDItemDisplayName, kMDItemTextContent, ...). Kept live by watching every
// scope folder; main thread only.

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class QFileInfo;
class QFileSystemWatcher;
class QTimer;

namespace platform {

class Predicate;
namespace detail {
struct PredicateNode;
}

struct MetadataScopes
{
    QString indexFile;
    // Trees holding record files (".tessievent").
    QStringList recordRoots;
    // Folders holding link files (".vovuzorad"), not descended.
    QStringList linkFolders;
    // Trees holding journal stores (".tessivar").
    QStringList journalRoots;
    // Journal stores known elsewhere (open, recent, listed).
    QStringList journalFiles;
};

class MetadataIndex : public QObject
{
    Q_OBJECT
public:
    static inline const QString eventType = QStringLiteral("com.pelvaro.tessivar.event");
    static inline const QString linkType = QStringLiteral("com.pelvaro.tessivar.link");
    static inline const QString journalType = QStringLiteral("com.pelvaro.tessivar.journal");
    // Record and link files larger than this are not read.
    static constexpr qint64 kMaxFileSize = 1 << 20;

    explicit MetadataIndex(QObject* parent = nullptr);
    ~MetadataIndex() override;

    // The index the program's queries use; unconfigured until setScopes().
    static MetadataIndex& shared();

    enum class FirstBuild { Now, InBackground };
    // Opens (or rebuilds) the index file and brings it up to date with the files: at once, or on a
    // worker thread with the result applied on the main thread (then ready() follows).
    void setScopes(const MetadataScopes& scopes, FirstBuild build = FirstBuild::Now);
    // False while the first build runs in the background.
    bool isReady() const { return !m_building; }
    MetadataScopes scopes() const { return m_scopes; }
    void addJournalFiles(const QStringList& paths);
    bool isConfigured() const { return !m_scopes.indexFile.isEmpty(); }

    // Re-reads the files whose time or size changed; true when an item came, changed or went.
    bool refresh();

    // Items matching the predicate below one of the folders (none: every item), ordered by path.
    // A comparison of kMDItemTextContent with a text matches when the text's words occur in the item's
    // text in that order, case and diacritics ignored.
    QList<QVariantMap> query(const Predicate& predicate, const QStringList& scopes = {}) const;
    int count() const { return int(m_items.size()); }
    // Some folder could not be watched: a query refreshes first.
    bool hasUnwatchedFolders() const { return m_unwatched; }

    // The canonical form of a path (symbolic links resolved) so every road to a file gives one path.
    static QString canonical(const QString& path);

signals:
    // After the files changed and the index followed them.
    void changed();
    void ready();

private:
    struct Entry
    {
        qint64 id = 0; // the row of its text in the word index
        qint64 mtime = 0;
        qint64 size = 0;
        QVariantMap attributes;
    };
    struct Stamp
    {
        qint64 mtime = 0;
        qint64 size = 0;
    };
    struct Update
    {
        QString path;
        Entry entry;
        QString body;
    };
    struct Changes
    {
        QStringList gone;
        QList<Update> updates;
    };
    bool openIndex();
    void loadItems();
    // Thread-safe: they read files only.
    static QHash<QString, QString> scanFiles(const MetadataScopes& scopes); // path -> type
    static QVariantMap readItem(const QFileInfo& info, const QString& type, const Stamp& stamp, QString* body);
    static Changes computeChanges(const MetadataScopes& scopes, const QHash<QString, Stamp>& known);
    bool apply(const Changes& changes);
    QHash<QString, Stamp> stamps() const;
    // The entry's id set to its new row.
    void store(const QString& path, Entry& entry, const QString& body);
    void drop(const QString& path);
    QSet<QString> phraseMatches(const QString& phrase) const;
    // Items whose text holds every phrase (each with a word in it).
    QSet<QString> allPhrasesMatch(const QStringList& phrases) const;
    // Paths that can match at all, from the predicate's text comparisons; nullopt: any item can.
    std::optional<QSet<QString>> candidates(const detail::PredicateNode* node,
                                            const std::function<const QSet<QString>&(const QString&)>& phrase) const;
    void watchFolders();
    void scheduleRefresh();

    struct Db;
    std::unique_ptr<Db> d;
    MetadataScopes m_scopes;
    QHash<QString, Entry> m_items;
    // Word-index rows to paths, so a word look-up reads the word index alone.
    QHash<qint64, QString> m_paths;
    QFileSystemWatcher* m_watcher = nullptr;
    QTimer* m_debounce = nullptr;
    bool m_unwatched = false;
    bool m_building = false;
};

} // namespace platform
