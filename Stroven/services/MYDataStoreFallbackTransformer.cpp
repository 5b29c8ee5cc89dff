#include "Stroven/services/MYDataStoreFallbackTransformer.h"

#include "Stroven/services/MYDataStore.h"
#include "platform/values/Values.h"

namespace stroven {

QVariant MYDataStoreFallbackTransformer::transformedValue(const QVariant& value) const
{
    if (!platform::isNil(value))
        return value;
    detail::MYDataStore* store = MYDataStore::sharedInstance();
    platform::ObjectContext* context = store ? store->managedObjectContext() : nullptr;
    return context ? QVariant::fromValue<QObject*>(context) : QVariant();
}

} // namespace stroven

PLATFORM_VALUE_TRANSFORMER(stroven::MYDataStoreFallbackTransformer, "MYDataStoreFallbackTransformer")
