#pragma once
// The XML reader behind dictionary-style calls.

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace stroven::NSDictionary_MYXMLExtensions {

// The parse error is dropped.
std::optional<QVariantMap> dictionaryWithXMLData(const QByteArray& data);
std::optional<QVariantMap> dictionaryWithXMLDataError(const QByteArray& data, QString* error);

} // namespace stroven::NSDictionary_MYXMLExtensions
