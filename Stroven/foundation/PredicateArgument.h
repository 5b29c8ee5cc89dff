#pragma once
// What the matching helpers take as their selection: a ready predicate, or a format text without
// arguments that is parsed as it stands ("TRUEPREDICATE" selects everything). A null predicate, a null
// text or a malformed format gives no predicate; the helpers then answer their failure value, never a
// match of everything.

#include "platform/store/Predicate.h"

#include <QString>

namespace stroven {

class PredicateArgument
{
public:
    PredicateArgument(const platform::Predicate& predicate) : m_predicate(predicate), m_isText(false) {}
    PredicateArgument(const QString& format) : m_format(format), m_isText(true) {}
    bool isFormat() const { return m_isText; }
    // Invalid when there is none (a parse failure is logged by the parser).
    platform::Predicate predicate() const;

private:
    platform::Predicate m_predicate;
    QString m_format;
    bool m_isText = false;
};

} // namespace stroven
