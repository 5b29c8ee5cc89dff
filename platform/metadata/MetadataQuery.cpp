#include "platform/metadata/MetadataQuery.h"

#include "platform/events/NotificationCenter.h"
#include "platform/metadata/MetadataIndex.h"

#include <QTimer>

namespace platform {

MetadataQuery::MetadataQuery(MetadataIndex* index, QObject* parent)
    : QObject(parent), m_index(index ? index : &MetadataIndex::shared())
{
    connect(m_index, &MetadataIndex::changed, this, &MetadataQuery::indexChanged);
}

MetadataQuery::~MetadataQuery() = default;

bool MetadataQuery::startQuery()
{
    if (m_predicate.isNull())
        return false;
    stopQuery();
    m_started = true;
    m_gathering = true;
    if (m_index->hasUnwatchedFolders())
        m_index->refresh();
    const quint64 generation = ++m_generation;
    auto gatherNow = [this, generation] {
        if (generation == m_generation && m_started)
            gather();
    };
    if (m_index->isReady())
        QTimer::singleShot(0, this, gatherNow);
    else
        connect(m_index, &MetadataIndex::ready, this, gatherNow, Qt::SingleShotConnection);
    return true;
}

void MetadataQuery::stopQuery()
{
    m_started = false;
    m_gathering = false;
    ++m_generation;
}

void MetadataQuery::gather()
{
    m_results = m_index->query(m_predicate, m_scopes);
    m_gathering = false;
    NotificationCenter::defaultCenter().post(didFinishGatheringNotification, this);
}

void MetadataQuery::indexChanged()
{
    if (!m_started || m_gathering)
        return;
    QList<QVariantMap> now = m_index->query(m_predicate, m_scopes);
    if (now == m_results)
        return;
    m_results = std::move(now);
    NotificationCenter::defaultCenter().post(didUpdateNotification, this);
}

} // namespace platform
