#pragma once
// The Top-10 panel's value transformers: the predicate of the related list, one entry per document,
// and the cut to the 25 newest entries.

#include "platform/controllers/ValueTransformer.h"

#include <QPointer>
#include <QStringList>

#include <functional>

namespace platform {
class ObjectContext;
}

namespace tessivar {

// Entries (a list) or nil: nil for nil; fewer than 25 pass unchanged; else the 25 newest by end_date,
// newest first (entries without end_date last).
class Top10ValuesTransformer : public platform::ValueTransformer
{
public:
    static constexpr int kLimit = 25;
    QVariant transformedValue(const QVariant& value) const override;
};

// Entries whose url_path, trimmed and upper-cased, was not seen before, in input order; entries
// without url_path are dropped; nil for nil.
class UniquePathTransformer : public platform::ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};

// An application id (top10_app_id) or nil to the related list's predicate (a platform::Predicate):
// false for nil, else "app_id == id || recid IN related", the related recids of the front document.
class RelatedPredicateTransformer : public platform::ValueTransformer
{
public:
    // Where it looks: the current journal's context and the front document's path. The defaults ask
    // the application delegate and the shared context.
    std::function<platform::ObjectContext*()> context;
    std::function<QString()> frontPath;

    RelatedPredicateTransformer();
    QVariant transformedValue(const QVariant& value) const override;

    // The recids related to the path in the context: other ends of relations switched to more than 5
    // times, both directions, repeats kept. Cached per (context, path).
    QStringList relatedRecids(platform::ObjectContext* context, const QString& path) const;
    // How many times the relations were fetched (the cache's misses).
    int fetches() const { return m_fetches; }

    // Whether `url` is a page of the site `scheme://host`: the host ends there.
    static bool sameSite(const QString& url, const QString& site);

private:
    mutable QPointer<platform::ObjectContext> m_lastContext;
    mutable const platform::ObjectContext* m_lastContextKey = nullptr;
    mutable QString m_lastPath;
    mutable QStringList m_lastRelated;
    mutable int m_fetches = 0;
};

} // namespace tessivar
