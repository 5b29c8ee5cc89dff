#pragma once

#include <QString>
#include <QVariantList>

#include <optional>

namespace platform::detail {

// A method call on the session bus, waiting at most timeoutMs. The reply's values with D-Bus wrappers
// (variants, object paths, signatures, structures, arrays, dictionaries) turned into plain values;
// nothing when the call fails or times out.
std::optional<QVariantList> sessionBusCall(const QString& service, const QString& path, const QString& iface,
                                           const QString& method, const QVariantList& arguments, int timeoutMs);

} // namespace platform::detail
