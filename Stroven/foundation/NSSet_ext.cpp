#include "Stroven/foundation/NSSet_ext.h"

#include "Stroven/foundation/Collections_p.h"
#include "Stroven/foundation/MyArray.h"

namespace stroven::NSSet_ext {

QVariant firstObject(const QVariant& self)
{
    const QVariantList elements = detail::elementsOf(self);
    return elements.isEmpty() ? QVariant() : elements.first();
}

QVariant firstObjectMatching(const QVariant& self, const QString& format)
{
    return MyArray::firstObjectMatching(detail::elementsOf(self), PredicateArgument(format));
}

QVariantList objectsMatching(const QVariant& self, const QString& format)
{
    return MyArray::objectsMatching(detail::elementsOf(self), PredicateArgument(format)).toList();
}

} // namespace stroven::NSSet_ext
