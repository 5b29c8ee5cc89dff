#include "Stroven/foundation/NSDictionary_ext.h"

#include "Stroven/foundation/MyArray.h"

#include "platform/plist/PropertyList.h"
#include "platform/values/Values.h"

namespace stroven::NSDictionary_ext {

QVariant get(const QVariantMap& self, const QString& keyPath)
{
    return platform::valueForKeyPath(QVariant(self), keyPath);
}

QVariant arrayForKeyPath(const QVariantMap& self, const QString& keyPath)
{
    const QVariant value = get(self, keyPath);
    if (platform::isNil(value))
        return {};
    if (platform::isList(value))
        return value.toList();
    return QVariantList{value};
}

QVariant dictionaryWithPlistFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    return platform::plist::read(path);
}

QVariant dictionaryWithPlistData(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    return platform::plist::fromData(data);
}

QByteArray plistData(const QVariantMap& self)
{
    const QByteArray data = platform::plist::toData(QVariant(self), platform::plist::Format::Xml);
    return data.isEmpty() ? QByteArray() : data;
}

QVariantList objectsMatching(const QVariantMap& self, const QString& format)
{
    return MyArray::objectsMatching(self.values(), PredicateArgument(format)).toList();
}

} // namespace stroven::NSDictionary_ext
