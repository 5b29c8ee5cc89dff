#pragma once
// The one safe formatter for "%@"-style texts: %@ %d %i %ld %lld %u %lu %llu %s %f %.Nf %x %X %%.
// Arguments are values; a missing argument formats as nothing. Anything else (including %n) is copied
// through literally, so a text can never make the formatter read memory it was not given.

#include <QString>
#include <QVariantList>

namespace platform {

QString format(const QString& fmt, const QVariantList& args);

template <typename... Args>
QString formatv(const QString& fmt, const Args&... args)
{
    return format(fmt, QVariantList{QVariant::fromValue(args)...});
}

} // namespace platform
