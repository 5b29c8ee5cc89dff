#include "Stroven/foundation/Collections_p.h"

#include "platform/values/Values.h"

#include <QObject>

namespace stroven::detail {

QVariantList elementsOf(const QVariant& collection)
{
    if (platform::isNilOrNull(collection))
        return {};
    if (platform::isList(collection))
        return collection.toList();
    if (platform::isMap(collection)) {
        QVariantList out;
        const QVariantMap map = collection.toMap();
        out.reserve(map.size());
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            out.append(it.value());
        return out;
    }
    if (platform::isString(collection))
        return {};
    if (collection.canConvert<QVariantList>())
        return collection.toList();
    return {};
}

bool isSameObject(const QVariant& a, const QVariant& b)
{
    const bool objA = a.isValid() && a.metaType().flags().testFlag(QMetaType::PointerToQObject);
    const bool objB = b.isValid() && b.metaType().flags().testFlag(QMetaType::PointerToQObject);
    if (!objA || !objB)
        return false;
    QObject* oa = a.value<QObject*>();
    return oa && oa == b.value<QObject*>();
}

qsizetype indexOfObject(const QVariantList& list, const QVariant& object)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (platform::isEqual(list.at(i), object))
            return i;
    return -1;
}

qsizetype indexOfObjectMatchingKey(const QVariantList& list, const QVariant& object, const QString& key)
{
    if (key.isEmpty())
        return -1;
    const QVariant wanted = platform::valueForKey(object, key);
    if (platform::isNil(wanted))
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QVariant candidate = platform::valueForKey(list.at(i), key);
        if (!platform::isNil(candidate) && platform::isEqual(candidate, wanted))
            return i;
    }
    return -1;
}

} // namespace stroven::detail
