#include "Stroven/foundation/MYContextDictionary.h"

namespace stroven {

bool MYContextDictionary::setValueForKey(const QString& key, const QVariant& value)
{
    if (platform::isNil(value)) {
        if (m_values.remove(key) == 0)
            return true;
    } else {
        m_values.insert(key, value);
    }
    emit keyChanged(key);
    return true;
}

void MYContextDictionary::addEntriesFromDictionary(const QVariantMap& entries)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        setValueForKey(it.key(), it.value());
}

} // namespace stroven
