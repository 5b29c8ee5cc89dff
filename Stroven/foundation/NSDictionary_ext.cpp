#include "Stroven/foundation/NSDictionary_ext.h"

#include "Stroven/foundation/Json_p.h"
#include "Stroven/foundation/NSString_ext.h"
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

QString JSONString(const QVariantMap& self)
{
    return detail::jsonText(self);
}

QVariant dictionaryWithJSONData(const QByteArray& data)
{
    return detail::jsonValue(data);
}

QVariant dictionaryWithJSONDataError(const QByteArray& data, QString* error)
{
    return detail::jsonValue(data, error);
}

QString URLEncodedString(const QVariantMap& self)
{
    QStringList pairs;
    for (auto it = self.cbegin(); it != self.cend(); ++it)
        pairs.append(it.key() + u'=' + NSString_ext::URLEncodedString(platform::description(it.value())));
    return pairs.join(u'&');
}

} // namespace stroven::NSDictionary_ext
