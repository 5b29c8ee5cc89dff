#pragma once
// Value transformers, found by class name: interface code names a transformer by its name, the first
// use makes the one shared instance of that class, and it lives as long as the process. Classes
// register themselves with PLATFORM_VALUE_TRANSFORMER in their .cpp, so no code has to call anything.
//
// Built in: "NegateBoolean", "IsNil", "IsNotNil" and "UnarchiveFromData" (archived data to the value
// and back, see ValueArchive.h).

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace platform {

class ValueTransformer
{
public:
    virtual ~ValueTransformer() = default;

    // Model to view.
    virtual QVariant transformedValue(const QVariant& value) const = 0;
    virtual bool allowsReverseTransformation() const { return false; }
    // View to model; nil unless the transformer is reversible.
    virtual QVariant reverseTransformedValue(const QVariant& value) const
    {
        Q_UNUSED(value);
        return {};
    }
    // What the forward conversion answers, for the interface; invalid for any object.
    virtual QMetaType transformedValueType() const { return {}; }

    using Factory = std::function<std::unique_ptr<ValueTransformer>()>;
    // The shared instance for a name; nullptr (and a warning) for a name nobody registered.
    static ValueTransformer* forName(const QString& name);
    // A later registration of a name replaces the earlier one and its instance.
    static bool registerClass(const QString& name, Factory factory);
    static void setTransformerForName(const QString& name, std::unique_ptr<ValueTransformer> transformer);
    static bool isRegistered(const QString& name);
};

} // namespace platform

#define PLATFORM_VALUE_TRANSFORMER_CAT2(a, b) a##b
#define PLATFORM_VALUE_TRANSFORMER_CAT(a, b) PLATFORM_VALUE_TRANSFORMER_CAT2(a, b)
// In a .cpp: PLATFORM_VALUE_TRANSFORMER(MYStringToNSURLTransformer, "MYStringToNSURLTransformer")
#define PLATFORM_VALUE_TRANSFORMER(Class, Name)                                                              \
    namespace {                                                                                              \
    const bool PLATFORM_VALUE_TRANSFORMER_CAT(registered_, __LINE__) =                                       \
        ::platform::ValueTransformer::registerClass(QStringLiteral(Name), [] {                               \
            return std::unique_ptr<::platform::ValueTransformer>(new Class);                                 \
        });                                                                                                  \
    }
