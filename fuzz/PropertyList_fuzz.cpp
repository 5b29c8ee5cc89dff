// Any bytes through the property-list reader: it answers a value or nil, and never crashes, hangs or
// runs out of memory.

#include "platform/plist/PropertyList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)platform::plist::fromData(bytes);
    return 0;
}
