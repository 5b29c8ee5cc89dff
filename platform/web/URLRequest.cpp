#include "platform/web/URLRequest.h"

namespace platform {

namespace {
bool sameName(QByteArrayView a, QByteArrayView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

QByteArray URLRequest::header(QByteArrayView name) const
{
    for (const auto& [key, value] : headers)
        if (sameName(key, name))
            return value.isNull() ? QByteArray("") : value;
    return {};
}

bool URLRequest::hasHeader(QByteArrayView name) const
{
    for (const auto& field : headers)
        if (sameName(field.first, name))
            return true;
    return false;
}

void URLRequest::setHeader(const QByteArray& name, const QByteArray& value)
{
    for (auto& field : headers)
        if (sameName(field.first, name)) {
            field.second = value;
            return;
        }
    headers.append({name, value});
}

void URLRequest::removeHeader(QByteArrayView name)
{
    headers.removeIf([name](const auto& field) { return sameName(field.first, name); });
}

} // namespace platform
