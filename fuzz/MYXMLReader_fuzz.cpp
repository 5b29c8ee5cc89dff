// Outside XML through the reader the journal import uses: it answers a map or nil, never more.
#include "Stroven/foundation/MYXMLReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString error;
    const auto map = stroven::MYXMLReader::dictionaryWithXMLDataError(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), &error);
    if (!map && error.isEmpty())
        __builtin_trap(); // a refusal always says why
    return 0;
}
