#include "Stroven/foundation/PredicateArgument.h"

#include "platform/values/Values.h"

namespace stroven {

PredicateArgument PredicateArgument::fromValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<platform::Predicate>())
        return PredicateArgument(value.value<platform::Predicate>());
    if (platform::isString(value))
        return PredicateArgument(value.toString());
    return PredicateArgument();
}

platform::Predicate PredicateArgument::predicate() const
{
    if (!m_isText)
        return m_predicate;
    if (m_format.isNull())
        return {};
    return platform::Predicate::fromFormat(m_format);
}

} // namespace stroven
