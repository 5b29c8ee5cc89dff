#include "Stroven/foundation/NSAppleEventDescriptor_ext.h"

#include "platform/scripting/DescriptorConversion.h"

namespace stroven {

platform::Descriptor Object2AppleEvent(const QVariant& value)
{
    return platform::descriptorFromValue(value);
}

platform::Descriptor Array2AppleEvent(const QVariantList& array)
{
    return platform::listDescriptorFromList(array);
}

platform::Descriptor Dictionary2AppleEvent(const QVariantMap& dictionary)
{
    return platform::recordDescriptorFromMap(dictionary);
}

QVariant AppleEvent2Object(const platform::Descriptor& descriptor)
{
    return platform::valueFromDescriptor(descriptor);
}

QVariantList AppleEvent2Array(const platform::Descriptor& descriptor)
{
    return platform::listFromDescriptor(descriptor);
}

QVariantMap AppleEvent2Dictionary(const platform::Descriptor& descriptor)
{
    return platform::mapFromDescriptor(descriptor);
}

namespace NSAppleEventDescriptor_ext {

QVariantList arrayValue(const platform::Descriptor& descriptor)
{
    return AppleEvent2Array(descriptor);
}

QVariantMap dictionaryValue(const platform::Descriptor& descriptor)
{
    return AppleEvent2Dictionary(descriptor);
}

platform::Descriptor descriptorWithDate(const QDateTime& date)
{
    return platform::Descriptor::date(date);
}

platform::Descriptor initWithDate(const QDateTime& date)
{
    return descriptorWithDate(date);
}

} // namespace NSAppleEventDescriptor_ext

} // namespace stroven
