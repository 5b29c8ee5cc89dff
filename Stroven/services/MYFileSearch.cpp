#include "Stroven/services/MYFileSearch.h"

#include "Stroven/SearchEngine/MYFileSearchDelegate.h"
#include "Stroven/services/MYFileItem.h"
#include "Stroven/services/MYFileQuery.h"
#include "platform/events/NotificationCenter.h"
#include "platform/metadata/MetadataIndex.h"
#include "platform/metadata/MetadataQuery.h"

#include <QLoggingCategory>

namespace stroven {

Q_LOGGING_CATEGORY(lcFileSearch, "stroven.filesearch", QtInfoMsg)

namespace {
QPointer<MYFileSearch> g_current;
}

MYFileSearch::MYFileSearch(QObject* delegate, platform::MetadataIndex* index)
    : m_query(new platform::MetadataQuery(index ? index : &shared_metadata_index(), this)), m_delegate(delegate)
{
}

MYFileSearch::~MYFileSearch()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

MYFileSearch* MYFileSearch::current()
{
    return g_current;
}

MYFileSearch* MYFileSearch::fileSearchWithQueryDelegate(const QString& query, QObject* delegate,
                                                        platform::MetadataIndex* index)
{
    return fileSearchWithQueryInScopeDelegate(query, {}, delegate, index);
}

MYFileSearch* MYFileSearch::fileSearchWithQueryInScopeDelegate(const QString& query, const QStringList& scope,
                                                               QObject* delegate, platform::MetadataIndex* index)
{
    if (g_current)
        g_current->cancel();
    QString error;
    const platform::Predicate predicate = platform::Predicate::fromFormat(query, {}, &error);
    if (predicate.isNull()) {
        qCWarning(lcFileSearch) << "query not understood:" << error;
        return nullptr;
    }
    auto* search = new MYFileSearch(delegate, index);
    g_current = search;
    search->m_scope = scope;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(search, platform::MetadataQuery::didUpdateNotification, search->m_query,
                       [](const platform::Notification&) { qCInfo(lcFileSearch) << "A data batch has been received"; });
    center.addObserver(search, platform::MetadataQuery::didFinishGatheringNotification, search->m_query,
                       [search](const platform::Notification&) { search->finished(); });
    search->m_query->setSearchScopes(scope);
    search->m_query->setPredicate(predicate);
    search->m_query->startQuery();
    return search;
}

void MYFileSearch::cancel()
{
    m_query->stopQuery();
    m_cancelled = true;
    // A stopped query never finishes gathering: the search goes now.
    if (g_current == this)
        g_current = nullptr;
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    deleteLater();
}

void MYFileSearch::finished()
{
    m_query->stopQuery();
    if (!m_cancelled) {
        QList<MYFileItem*> items;
        const QList<QVariantMap> found = m_query->results();
        for (const QVariantMap& attributes : found) {
            items << MYFileItem::fromMetadataItem(attributes, this);
            if (items.size() == kMaxValues) {
                qCInfo(lcFileSearch) << "too many values";
                break;
            }
        }
        if (auto* d = dynamic_cast<MYFileSearchDelegate*>(m_delegate.data()))
            d->fileSearchReturnedFiles(this, items);
    }
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_scope.clear();
    if (g_current == this)
        g_current = nullptr;
    deleteLater();
}

} // namespace stroven
