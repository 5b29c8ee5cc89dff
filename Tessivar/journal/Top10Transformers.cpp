#include "Tessivar/journal/Top10Transformers.h"

#include "Stroven/foundation/MYGlobalContext.h"
#include "Tessivar/journal/AppDelegate.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QUrl>

#include <algorithm>

namespace tessivar {

QVariant Top10ValuesTransformer::transformedValue(const QVariant& value) const
{
    if (platform::isNilOrNull(value))
        return {};
    QVariantList entries = value.toList();
    if (entries.size() < kLimit)
        return entries;
    auto endDate = [](const QVariant& entry) {
        return platform::valueForKey(entry, QStringLiteral("end_date")).toDateTime();
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const QVariant& a, const QVariant& b) {
        const QDateTime da = endDate(a), db = endDate(b);
        // Entries that never ended go last.
        if (da.isValid() != db.isValid())
            return da.isValid();
        return da > db;
    });
    entries.resize(kLimit);
    return entries;
}

QVariant UniquePathTransformer::transformedValue(const QVariant& value) const
{
    if (platform::isNilOrNull(value))
        return {};
    QVariantList unique;
    QSet<QString> seen;
    const QVariantList entries = value.toList();
    for (const QVariant& entry : entries) {
        const QVariant path = platform::valueForKey(entry, QStringLiteral("url_path"));
        if (platform::isNilOrNull(path))
            continue;
        const QString key = path.toString().trimmed().toUpper();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        unique << entry;
    }
    return unique;
}

RelatedPredicateTransformer::RelatedPredicateTransformer()
{
    context = []() -> platform::ObjectContext* {
        AppDelegate* delegate = AppDelegate::shared();
        return delegate ? delegate->sharedManagedObjectContext() : nullptr;
    };
    frontPath = [] {
        stroven::MYGlobalContext* shared = stroven::MYGlobalContext::sharedInstance();
        return shared ? shared->get(QStringLiteral("url_path")).toString() : QString();
    };
}

QVariant RelatedPredicateTransformer::transformedValue(const QVariant& value) const
{
    if (platform::isNilOrNull(value))
        return QVariant::fromValue(platform::Predicate::falsePredicate());
    QVariantList related;
    const QStringList recids = relatedRecids(context ? context() : nullptr, frontPath ? frontPath() : QString());
    for (const QString& recid : recids)
        related << recid;
    return QVariant::fromValue(platform::Predicate::fromFormat(QStringLiteral("app_id == %@ || recid IN %@"),
                                                               {value.toString(), related}));
}

bool RelatedPredicateTransformer::sameSite(const QString& url, const QString& site)
{
    if (!url.startsWith(site))
        return false;
    if (url.size() == site.size())
        return true;
    const QChar next = url.at(site.size());
    return next == u'/' || next == u':' || next == u'?' || next == u'#';
}

QStringList RelatedPredicateTransformer::relatedRecids(platform::ObjectContext* context, const QString& path) const
{
    if (path.isEmpty()) {
        m_lastPath.clear();
        m_lastRelated.clear();
        m_lastContextKey = nullptr;
        return {};
    }
    // Keyed by the journal too: another current journal has other entries.
    if (path == m_lastPath && context == m_lastContextKey && m_lastContext == context)
        return m_lastRelated;
    QStringList related;
    if (context) {
        ++m_fetches;
        std::optional<QList<platform::ManagedObject*>> entries;
        QString site;
        if (path.startsWith(QLatin1String("http"))) {
            const QUrl url(path);
            site = url.scheme() + QStringLiteral("://") + url.host();
            entries = context->fetch(QStringLiteral("JournalEntry"),
                                     QStringLiteral("url_path == %@ || url_path BEGINSWITH %@"), {path, site});
        } else {
            entries = context->fetch(QStringLiteral("JournalEntry"), QStringLiteral("url_path == %@"), {path});
        }
        for (platform::ManagedObject* entry : entries.value_or(QList<platform::ManagedObject*>())) {
            const QString entryPath = entry->valueForKey(QStringLiteral("url_path")).toString();
            if (entryPath != path && (site.isEmpty() || !sameSite(entryPath, site)))
                continue;
            const QString recid = entry->valueForKey(QStringLiteral("recid")).toString();
            const auto relations = context->fetch(QStringLiteral("RelationEntry"),
                                                  QStringLiteral("switch_count > 5 && (fromEntry == %@ || toEntry == %@)"),
                                                  {recid, recid});
            for (platform::ManagedObject* relation : relations.value_or(QList<platform::ManagedObject*>())) {
                const QString from = relation->valueForKey(QStringLiteral("fromEntry")).toString();
                related << (from == recid ? relation->valueForKey(QStringLiteral("toEntry")).toString() : from);
            }
        }
    }
    m_lastContext = context;
    m_lastContextKey = context;
    m_lastPath = path;
    m_lastRelated = related;
    return related;
}

} // namespace tessivar
