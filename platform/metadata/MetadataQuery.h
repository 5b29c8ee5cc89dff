#pragma once
// A query over the program's metadata index: started, it gathers the matching items and posts
// "NSMetadataQueryDidFinishGatheringNotification" (sender: the query) on the default notification
// centre; while it stays started, every change of the matching items posts
// "NSMetadataQueryDidUpdateNotification". Results are attribute maps (MetadataIndex.h).

#include "platform/store/Predicate.h"

#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace platform {

class MetadataIndex;

class MetadataQuery : public QObject
{
    Q_OBJECT
public:
    static inline const QString didFinishGatheringNotification =
        QStringLiteral("NSMetadataQueryDidFinishGatheringNotification");
    static inline const QString didUpdateNotification = QStringLiteral("NSMetadataQueryDidUpdateNotification");

    // nullptr: the shared index.
    explicit MetadataQuery(MetadataIndex* index = nullptr, QObject* parent = nullptr);
    ~MetadataQuery() override;

    void setPredicate(const Predicate& predicate) { m_predicate = predicate; }
    Predicate predicate() const { return m_predicate; }
    // Items below these folders; empty: the whole index.
    void setSearchScopes(const QStringList& scopes) { m_scopes = scopes; }
    QStringList searchScopes() const { return m_scopes; }

    // False without a predicate. Gathering ends in a later turn of the event loop.
    bool startQuery();
    void stopQuery();
    bool isStarted() const { return m_started; }
    bool isGathering() const { return m_gathering; }
    QList<QVariantMap> results() const { return m_results; }

private:
    void gather();
    void indexChanged();

    MetadataIndex* m_index;
    Predicate m_predicate;
    QStringList m_scopes;
    QList<QVariantMap> m_results;
    bool m_started = false;
    bool m_gathering = false;
    quint64 m_generation = 0;
};

} // namespace platform
