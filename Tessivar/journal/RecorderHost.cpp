#include "Tessivar/journal/RecorderHost.h"

#include "platform/store/Predicate.h"
#include "platform/store/ValueArchive.h"

namespace tessivar {

RecorderHost::~RecorderHost() = default;

bool RecorderHost::matchesRule(const QVariant& rule, const QVariantMap& context)
{
    QVariant value = rule;
    if (value.typeId() == QMetaType::QByteArray)
        value = platform::unarchiveValue(value.toByteArray());
    platform::Predicate predicate;
    if (value.canConvert<platform::Predicate>() && value.typeId() == qMetaTypeId<platform::Predicate>())
        predicate = value.value<platform::Predicate>();
    else if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
        predicate = platform::Predicate::fromFormat(value.toString());
    // A rule that cannot be read stops nothing.
    return predicate.isValid() && predicate.evaluate(context);
}

} // namespace tessivar
