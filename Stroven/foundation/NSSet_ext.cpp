#include "Stroven/foundation/NSSet_ext.h"

#include "Stroven/foundation/Collections_p.h"

namespace stroven::NSSet_ext {

QVariant firstObject(const QVariant& self)
{
    const QVariantList elements = detail::elementsOf(self);
    return elements.isEmpty() ? QVariant() : elements.first();
}

} // namespace stroven::NSSet_ext
