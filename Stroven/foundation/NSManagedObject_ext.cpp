#include "Stroven/foundation/NSManagedObject_ext.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/ValueArchive.h"
#include "platform/values/Values.h"

namespace stroven::NSManagedObject_ext {

QVariant get(const ManagedObject* self, const QString& key)
{
    return self ? self->valueForKey(key) : QVariant();
}

bool setTo(ManagedObject* self, const QString& key, const QVariant& value)
{
    return self && self->setValueForKey(key, value);
}

bool setIntegerForKey(ManagedObject* self, qint64 value, const QString& key)
{
    return setTo(self, key, QVariant(value));
}

bool setBoolForKey(ManagedObject* self, bool value, const QString& key)
{
    return setTo(self, key, QVariant(value));
}

qint64 integerForKey(const ManagedObject* self, const QString& key)
{
    return platform::integerValue(get(self, key));
}

bool boolForKey(const ManagedObject* self, const QString& key)
{
    return platform::boolValue(get(self, key));
}

bool archiveObjectForKey(ManagedObject* self, const QVariant& object, const QString& key)
{
    const QByteArray data = platform::archiveValue(object);
    return !data.isEmpty() && setTo(self, key, data);
}

QVariant unarchiveObjectForKey(const ManagedObject* self, const QString& key)
{
    const QVariant data = get(self, key);
    if (!platform::isData(data) || data.toByteArray().isEmpty())
        return {};
    return platform::unarchiveValue(data.toByteArray());
}

QVariantMap objectAsDictionary(const ManagedObject* self)
{
    return self ? self->dictionaryRepresentation() : QVariantMap();
}

} // namespace stroven::NSManagedObject_ext
