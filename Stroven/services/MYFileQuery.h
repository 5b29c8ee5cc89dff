#pragma once
// A bindable list of files: filled from a file pattern, or from a query over the program's metadata
// index that can keep running and follow the matching files. Every change of the list goes through
// setResults, which tells the delegate before and after.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace platform {
class MetadataIndex;
class MetadataQuery;
}

namespace stroven {

class MYFileQuery;

// Both optional.
class MYFileQueryDelegate
{
public:
    virtual ~MYFileQueryDelegate() = default;
    virtual void fileQueryWillUpdateResults(MYFileQuery*, const QVariantList& /*oldResults*/) {}
    virtual void fileQueryDidUpdateResults(MYFileQuery*, const QVariantList& /*newResults*/) {}
};

// The shared metadata index, set up over the program's folders on first use.
platform::MetadataIndex& shared_metadata_index();

class MYFileQuery : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString filePattern READ filePattern WRITE setFilePattern)
    Q_PROPERTY(QString spotlightQuery READ spotlightQuery WRITE setSpotlightQuery)
    Q_PROPERTY(QStringList spotlightSearchScope READ spotlightSearchScope WRITE setSpotlightSearchScope)
    Q_PROPERTY(QStringList excludedFiles READ exludedFiles WRITE setExludedFiles)
    Q_PROPERTY(QVariantList results READ results NOTIFY resultsChanged)
    Q_PROPERTY(bool isRunning READ isRunning)

public:
    static constexpr int kMaxResults = 513;

    // index nullptr: the shared one.
    explicit MYFileQuery(QObject* parent = nullptr, platform::MetadataIndex* index = nullptr);
    ~MYFileQuery() override;

    QString filePattern() const { return m_filePattern; }
    void setFilePattern(const QString& pattern);
    QString spotlightQuery() const { return m_spotlightQuery; }
    void setSpotlightQuery(const QString& query);
    QStringList spotlightSearchScope() const { return m_scope; }
    void setSpotlightSearchScope(const QStringList& scope) { m_scope = scope; }
    QStringList exludedFiles() const { return m_excluded; }
    void setExludedFiles(const QStringList& paths) { m_excluded = paths; }
    bool includePeopleAndEvents() const { return m_includePeopleAndEvents; }
    void setIncludePeopleAndEvents(bool on) { m_includePeopleAndEvents = on; }
    bool includeEmails() const { return m_includeEmails; }
    void setIncludeEmails(bool on) { m_includeEmails = on; }
    bool liveUpdate() const { return m_liveUpdate; }
    void setLiveUpdate(bool on) { m_liveUpdate = on; }
    bool includeMetadataCache() const { return m_includeMetadataCache; }
    void setIncludeMetadataCache(bool on) { m_includeMetadataCache = on; }
    void setMaximalSize(qint64 size) { m_maximalSize = size; }
    QObject* delegate() const { return m_delegate; }
    void setDelegate(QObject* delegate) { m_delegate = delegate; }
    bool isRunning() const { return m_isRunning; }
    void setIsRunning(bool running) { m_isRunning = running; }

    // The list: MYFileItem objects owned by the query.
    QVariantList results() const { return m_results; }
    void setResults(const QVariantList& results);

    void addFilePaths(const QStringList& paths);
    void removeFilePaths(const QStringList& paths);

    // The query text last handed to the index, exclusions included.
    QString lastQueryText() const { return m_lastQueryText; }
    platform::MetadataQuery* metadataQuery() const { return m_query; }

public slots:
    void reload(QObject* sender = nullptr);
    void startSearch(QObject* sender = nullptr);
    void stopSearch(QObject* sender = nullptr);
    void enableUpdates();
    void disableUpdates();

signals:
    void resultsChanged();

private slots:
    void startQueryNow();
    void refreshResults();

private:
    void notifyUpdate();
    void notifyUpdateEnd();
    void releaseUnlisted(const QVariantList& old);

    platform::MetadataQuery* m_query;
    QString m_filePattern;
    QString m_spotlightQuery;
    QString m_lastQueryText;
    QStringList m_scope;
    QStringList m_excluded;
    QVariantList m_results;
    // Items dropped without telling anyone, released with the next list.
    QVariantList m_dropped;
    bool m_includePeopleAndEvents = false;
    bool m_includeEmails = false;
    bool m_liveUpdate = false;
    bool m_includeMetadataCache = false;
    qint64 m_maximalSize = 0;
    bool m_isRunning = false;
    QPointer<QObject> m_delegate;
};

} // namespace stroven
