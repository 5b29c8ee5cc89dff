#pragma once
// Fetching and inserting stored records by entity name. The selection is a predicate or a format text
// without arguments ("TRUEPREDICATE" selects every object). Fetches are plain: in store order unless
// sorted, unlimited, and they see the context's unsaved inserts, changes and deletions. A fetch fails
// (nullopt, nullptr, false or 0) for an unknown entity, a missing or malformed selection, or a store
// that cannot be read; nothing more is logged than the parser's reason. Nothing here saves.

#include "Stroven/foundation/PredicateArgument.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {
class ManagedObject;
class ObjectContext;
} // namespace platform

namespace stroven::MyManagedObjectContext_ext {

using platform::ManagedObject;
using platform::ObjectContext;

// A new object of the entity in the context (not saved); nullptr for an unknown entity.
ManagedObject* insertNewEntity(ObjectContext* self, const QString& entityName);
// Every matching object in store order (empty when none).
std::optional<QList<ManagedObject*>> entitiesMatching(ObjectContext* self, const QString& entityName,
                                                      const PredicateArgument& predicate);
// The same in the order the value names: a sort descriptor, a list of them, or a key name (ascending
// on it); nil or anything else gives store order.
std::optional<QList<ManagedObject*>> entitiesMatchingSortedBy(ObjectContext* self, const QString& entityName,
                                                              const PredicateArgument& predicate,
                                                              const QVariant& order);
// The first of the unordered result: callers use it where at most one object matches.
ManagedObject* firstEntityMatching(ObjectContext* self, const QString& entityName,
                                   const PredicateArgument& predicate);
// The first matching object, else a newly inserted one (its attributes are not taken from the
// predicate); nullptr when the fetch fails.
ManagedObject* insertOrUpdateEntityMatching(ObjectContext* self, const QString& entityName,
                                            const PredicateArgument& predicate);
bool containsEntityMatching(ObjectContext* self, const QString& entityName,
                            const PredicateArgument& predicate);
// Deletes every matching object (not saved) and answers how many.
qint64 deleteEntitiesMatching(ObjectContext* self, const QString& entityName,
                              const PredicateArgument& predicate);
// The object of an id text; nullptr when it names none of the context.
ManagedObject* objectWithIDString(ObjectContext* self, const QString& idText);
// Registers the context under the identifier, so that a proxy given that identifier reaches it.
void setInstanceID(ObjectContext* self, const QString& instanceID);

} // namespace stroven::MyManagedObjectContext_ext
