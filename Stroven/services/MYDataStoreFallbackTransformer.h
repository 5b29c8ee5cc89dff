#pragma once
// A value transformer for bindings that fall back to the shared data store: nil becomes the shared
// store's context (an ObjectContext*), any other value passes unchanged. One way only. Interface code
// names it "MYDataStoreFallbackTransformer".

#include "platform/controllers/ValueTransformer.h"

namespace stroven {

class MYDataStoreFallbackTransformer : public platform::ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& value) const override;
};

} // namespace stroven
