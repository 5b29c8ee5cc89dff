#include "platform/controllers/ValueTransformer.h"

#include "platform/controllers/ControllersLog_p.h"
#include "platform/store/ValueArchive.h"
#include "platform/values/Values.h"

#include <QHash>

namespace platform {

namespace detail {
Q_LOGGING_CATEGORY(lcControllers, "platform.controllers", QtInfoMsg)
}

namespace {

struct Registry
{
    QHash<QString, ValueTransformer::Factory> factories;
    QHash<QString, std::shared_ptr<ValueTransformer>> instances;
};

Registry& registry()
{
    static Registry r;
    return r;
}

class NegateBoolean : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& v) const override { return !boolValue(v); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& v) const override { return !boolValue(v); }
    QMetaType transformedValueType() const override { return QMetaType::fromType<bool>(); }
};

class IsNil : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& v) const override { return isNilOrNull(v); }
    QMetaType transformedValueType() const override { return QMetaType::fromType<bool>(); }
};

class IsNotNil : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& v) const override { return !isNilOrNull(v); }
    QMetaType transformedValueType() const override { return QMetaType::fromType<bool>(); }
};

class UnarchiveFromData : public ValueTransformer
{
public:
    QVariant transformedValue(const QVariant& v) const override
    {
        return isData(v) ? unarchiveValue(v.toByteArray()) : QVariant();
    }
    bool allowsReverseTransformation() const override { return true; }
    QVariant reverseTransformedValue(const QVariant& v) const override
    {
        const QByteArray data = archiveValue(v);
        return data.isEmpty() ? QVariant() : QVariant(data);
    }
};

} // namespace

ValueTransformer* ValueTransformer::forName(const QString& name)
{
    Registry& r = registry();
    auto it = r.instances.constFind(name);
    if (it != r.instances.cend())
        return it->get();
    auto f = r.factories.constFind(name);
    if (f == r.factories.cend()) {
        qCWarning(detail::lcControllers).noquote() << "no value transformer named" << name;
        return nullptr;
    }
    std::shared_ptr<ValueTransformer> made((*f)());
    r.instances.insert(name, made);
    return made.get();
}

bool ValueTransformer::registerClass(const QString& name, Factory factory)
{
    Registry& r = registry();
    r.factories.insert(name, std::move(factory));
    r.instances.remove(name);
    return true;
}

void ValueTransformer::setTransformerForName(const QString& name,
                                             std::unique_ptr<ValueTransformer> transformer)
{
    Registry& r = registry();
    if (transformer)
        r.instances.insert(name, std::shared_ptr<ValueTransformer>(std::move(transformer)));
    else
        r.instances.remove(name);
}

bool ValueTransformer::isRegistered(const QString& name)
{
    return registry().factories.contains(name) || registry().instances.contains(name);
}

} // namespace platform

PLATFORM_VALUE_TRANSFORMER(platform::NegateBoolean, "NegateBoolean")
PLATFORM_VALUE_TRANSFORMER(platform::IsNil, "IsNil")
PLATFORM_VALUE_TRANSFORMER(platform::IsNotNil, "IsNotNil")
PLATFORM_VALUE_TRANSFORMER(platform::UnarchiveFromData, "UnarchiveFromData")
