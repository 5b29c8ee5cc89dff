#include "Stroven/foundation/NSDictionary_MYXMLExtensions.h"

#include "Stroven/foundation/MYXMLReader.h"

namespace stroven::NSDictionary_MYXMLExtensions {

std::optional<QVariantMap> dictionaryWithXMLData(const QByteArray& data)
{
    return MYXMLReader::dictionaryWithXMLDataError(data, nullptr);
}

std::optional<QVariantMap> dictionaryWithXMLDataError(const QByteArray& data, QString* error)
{
    return MYXMLReader::dictionaryWithXMLDataError(data, error);
}

} // namespace stroven::NSDictionary_MYXMLExtensions
