#pragma once
// A display-only formatter that shows "var <description> <integer value>"; it reads nothing back.

#include "platform/controllers/Formatter.h"

namespace stroven {

class MYDurationFormatter : public platform::Formatter
{
public:
    QString stringForObjectValue(const QVariant& value) const override;
};

} // namespace stroven
