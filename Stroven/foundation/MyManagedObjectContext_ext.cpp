#include "Stroven/foundation/MyManagedObjectContext_ext.h"

#include "Stroven/foundation/MYProxyObject.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

namespace stroven::MyManagedObjectContext_ext {

namespace {

std::optional<QList<ManagedObject*>> fetch(ObjectContext* self, const QString& entityName,
                                           const PredicateArgument& predicate,
                                           const QList<platform::SortDescriptor>& order)
{
    if (!self)
        return std::nullopt;
    platform::FetchRequest request;
    request.entityName = entityName;
    request.predicate = predicate.predicate();
    // A request without predicate selects everything; a missing or malformed selection must not.
    if (request.predicate.isNull())
        return std::nullopt;
    request.sortDescriptors = order;
    return self->executeFetchRequest(request);
}

} // namespace

ManagedObject* insertNewEntity(ObjectContext* self, const QString& entityName)
{
    return self ? self->insertNewObject(entityName) : nullptr;
}

std::optional<QList<ManagedObject*>> entitiesMatching(ObjectContext* self, const QString& entityName,
                                                      const PredicateArgument& predicate)
{
    return fetch(self, entityName, predicate, {});
}

std::optional<QList<ManagedObject*>> entitiesMatchingSortedBy(ObjectContext* self, const QString& entityName,
                                                              const PredicateArgument& predicate,
                                                              const QVariant& order)
{
    return fetch(self, entityName, predicate, platform::SortDescriptor::listFromValue(order));
}

ManagedObject* firstEntityMatching(ObjectContext* self, const QString& entityName,
                                   const PredicateArgument& predicate)
{
    const auto found = entitiesMatching(self, entityName, predicate);
    return found && !found->isEmpty() ? found->first() : nullptr;
}

ManagedObject* insertOrUpdateEntityMatching(ObjectContext* self, const QString& entityName,
                                            const PredicateArgument& predicate)
{
    const auto found = entitiesMatching(self, entityName, predicate);
    if (!found)
        return nullptr;
    return found->isEmpty() ? insertNewEntity(self, entityName) : found->first();
}

bool containsEntityMatching(ObjectContext* self, const QString& entityName,
                            const PredicateArgument& predicate)
{
    const auto found = entitiesMatching(self, entityName, predicate);
    return found && !found->isEmpty();
}

qint64 deleteEntitiesMatching(ObjectContext* self, const QString& entityName,
                              const PredicateArgument& predicate)
{
    const auto found = entitiesMatching(self, entityName, predicate);
    if (!found)
        return 0;
    for (ManagedObject* object : *found)
        self->deleteObject(object);
    return found->size();
}

ManagedObject* objectWithIDString(ObjectContext* self, const QString& idText)
{
    return self ? self->objectWithIDString(idText) : nullptr;
}

void setInstanceID(ObjectContext* self, const QString& instanceID)
{
    register_object_instance(instanceID, self);
}

} // namespace stroven::MyManagedObjectContext_ext
