#include "Stroven/services/MYFileQuery.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSMutableArray_ext.h"
#include "Stroven/foundation/myevents.h"
#include "Stroven/foundation/myfiles.h"
#include "Stroven/foundation/mymacros.h"
#include "Stroven/services/MYFileItem.h"
#include "platform/events/NotificationCenter.h"
#include "platform/format/Format.h"
#include "platform/metadata/MetadataIndex.h"
#include "platform/metadata/MetadataQuery.h"

#include <QLoggingCategory>
#include <QSet>

#include <utility>

namespace stroven {

Q_LOGGING_CATEGORY(lcFileQuery, "stroven.filequery", QtInfoMsg)

platform::MetadataIndex& shared_metadata_index()
{
    platform::MetadataIndex& index = platform::MetadataIndex::shared();
    if (!index.isConfigured()) {
        platform::MetadataScopes scopes;
        scopes.indexFile = f(QStringLiteral("${APP_CACHES}/MetadataIndex.sqlite"));
        scopes.recordRoots = {f(QStringLiteral("${APP_COREDATA}"))};
        scopes.linkFolders = {f(QStringLiteral("${APP_SUPPORT}/Links"))};
        scopes.journalRoots = {f(QStringLiteral("${APP_SUPPORT}"))};
        index.setScopes(scopes, platform::MetadataIndex::FirstBuild::InBackground);
    }
    return index;
}

MYFileQuery::MYFileQuery(QObject* parent, platform::MetadataIndex* index)
    : QObject(parent), m_query(new platform::MetadataQuery(index ? index : &shared_metadata_index(), this))
{
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, platform::MetadataQuery::didUpdateNotification, m_query,
                       [this](const platform::Notification&) { notifyUpdate(); });
    center.addObserver(this, platform::MetadataQuery::didFinishGatheringNotification, m_query,
                       [this](const platform::Notification&) { notifyUpdateEnd(); });
}

MYFileQuery::~MYFileQuery()
{
    m_isRunning = false;
    clear_all_notifications(this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_query->stopQuery();
}

void MYFileQuery::setResults(const QVariantList& results)
{
    const QVariantList old = m_results;
    if (auto* d = dynamic_cast<MYFileQueryDelegate*>(m_delegate.data()))
        d->fileQueryWillUpdateResults(this, old);
    m_results = results;
    emit resultsChanged();
    if (auto* d = dynamic_cast<MYFileQueryDelegate*>(m_delegate.data()))
        d->fileQueryDidUpdateResults(this, m_results);
    releaseUnlisted(old + std::exchange(m_dropped, {}));
}

void MYFileQuery::releaseUnlisted(const QVariantList& old)
{
    QSet<QObject*> kept;
    for (const QVariant& v : m_results)
        kept.insert(v.value<QObject*>());
    for (const QVariant& v : old) {
        QObject* o = v.value<QObject*>();
        if (o && o->parent() == this && !kept.contains(o))
            o->deleteLater();
    }
}

void MYFileQuery::setFilePattern(const QString& pattern)
{
    m_query->stopQuery();
    m_filePattern = pattern;
    QList<MYFileItem*> items;
    const QStringList paths = ls_files(pattern);
    for (const QString& p : paths)
        items << MYFileItem::fileItemWithPath(p, this);
    setResults(fileItemVariants(items));
}

void MYFileQuery::setSpotlightQuery(const QString& query)
{
    m_spotlightQuery = query;
    m_query->stopQuery();
    if (str_isNullOrEmpty(query)) {
        setResults({});
        return;
    }
    // The new results show at the first update; views may still show the old items until then.
    m_dropped += m_results;
    m_results.clear();

    QString text = query;
    if (!m_includePeopleAndEvents)
        text = platform::format(
            QStringLiteral("%@ && (kMDItemContentType != 'com.apple.addressbook.person' && kMDItemContentType != "
                           "'com.apple.ical.ics.todo' && kMDItemContentType != 'com.apple.ical.ics.event')"),
            {text});
    if (!m_includeEmails)
        text = platform::format(QStringLiteral("%@ && (kMDItemContentType != 'com.apple.mail.emlx')"), {text});
    m_lastQueryText = text;
    qCInfo(lcFileQuery).noquote() << platform::format(QStringLiteral("query %@"), {text});
    QString error;
    const platform::Predicate predicate = platform::Predicate::fromFormat(text, {}, &error);
    if (predicate.isNull()) {
        // The list stays empty and nothing runs.
        qCWarning(lcFileQuery) << "query not understood:" << error;
        setResults({});
        return;
    }
    m_query->setSearchScopes(m_scope);
    m_query->setPredicate(predicate);
    m_query->startQuery();
    m_isRunning = true;
}

void MYFileQuery::notifyUpdate()
{
    QList<MYFileItem*> items;
    const QSet<QString> excluded(m_excluded.begin(), m_excluded.end());
    const QList<QVariantMap> found = m_query->results();
    for (const QVariantMap& attributes : found) {
        if (excluded.contains(attributes.value(QStringLiteral("kMDItemPath")).toString()))
            continue;
        if (items.size() >= kMaxResults) {
            qCInfo(lcFileQuery) << "too many results";
            break;
        }
        items << MYFileItem::fromMetadataItem(attributes, this);
    }
    setResults(fileItemVariants(items));
}

void MYFileQuery::notifyUpdateEnd()
{
    m_isRunning = false;
    notifyUpdate();
    if (!m_liveUpdate)
        m_query->stopQuery();
}

void MYFileQuery::addFilePaths(const QStringList& paths)
{
    QVariantList list = m_results;
    for (const QString& p : paths)
        NSMutableArray_ext::mergeObjectMatchingKey(list, QVariant::fromValue(static_cast<QObject*>(MYFileItem::fileItemWithPath(p, this))),
                                       QStringLiteral("path"));
    setResults(list);
}

void MYFileQuery::removeFilePaths(const QStringList& paths)
{
    QVariantList list = m_results;
    for (const QString& p : paths) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            auto* item = qobject_cast<MYFileItem*>(list[i].value<QObject*>());
            if (item && item->path() == p) {
                list.removeAt(i);
                break;
            }
        }
    }
    setResults(list);
}

void MYFileQuery::reload(QObject*)
{
    if (!m_filePattern.isNull())
        setFilePattern(m_filePattern);
}

void MYFileQuery::startSearch(QObject*)
{
    if (!m_spotlightQuery.isNull())
        setSpotlightQuery(m_spotlightQuery);
}

void MYFileQuery::stopSearch(QObject*)
{
    m_query->stopQuery();
}

void MYFileQuery::enableUpdates()
{
    clear_all_notifications(this);
    eval_single_func_after(this, "startQueryNow", 1.0);
}

void MYFileQuery::disableUpdates()
{
    clear_all_notifications(this);
    m_query->stopQuery();
}

void MYFileQuery::startQueryNow()
{
    m_query->startQuery();
}

void MYFileQuery::refreshResults()
{
    qCInfo(lcFileQuery) << "file info refresh";
    startSearch();
}

} // namespace stroven
