#include "Stroven/foundation/PredicateArgument.h"

namespace stroven {

platform::Predicate PredicateArgument::predicate() const
{
    if (!m_isText)
        return m_predicate;
    if (m_format.isNull())
        return {};
    return platform::Predicate::fromFormat(m_format);
}

} // namespace stroven
