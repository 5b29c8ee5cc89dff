#include "Stroven/foundation/MYLocalContext.h"

#include "Stroven/foundation/mymacros.h"
#include "platform/values/Values.h"

namespace stroven {

MYLocalContext::MYLocalContext(QObject* parent) : ObjectController(parent) {}

void MYLocalContext::prepareContent()
{
    setContent(QVariantMap(m_defaults));
}

QVariant MYLocalContext::get(const QString& key) const
{
    return content().toMap().value(key);
}

void MYLocalContext::setTo(const QString& key, const QVariant& value)
{
    if (!platform::isMap(content()))
        return;
    detail::changing_start(this, QStringLiteral("content"));
    setValueForKey(key, value);
    detail::changing_end(this, QStringLiteral("content"));
}

QString MYLocalContext::description() const
{
    return platform::description(content());
}

} // namespace stroven
