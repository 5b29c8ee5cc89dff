#include "Stroven/services/mymodels.h"

#include <QHash>

namespace stroven {

namespace {

struct Entry
{
    ModelFactory factory;
    std::shared_ptr<const platform::Model> model;
};

// Main thread only.
QHash<QString, Entry>& registry()
{
    static auto* r = new QHash<QString, Entry>; // never freed: stores live to the end of the process
    return *r;
}

} // namespace

void register_managed_object_model(const QString& name, ModelFactory factory)
{
    registry().insert(name, Entry{std::move(factory), nullptr});
}

std::shared_ptr<const platform::Model> managed_object_model(const QString& name)
{
    auto it = registry().find(name);
    if (it == registry().end() || !it->factory)
        return nullptr;
    if (!it->model)
        it->model = it->factory();
    return it->model;
}

namespace detail {

std::shared_ptr<const platform::Model> generic_data_model(const QString& name)
{
    using platform::AttributeType;
    auto model = std::make_shared<platform::Model>(name, 1);
    model->addEntity(QStringLiteral("DataItem"))
        .addAttribute(QStringLiteral("name"), AttributeType::String, {}, platform::Indexed)
        .addAttribute(QStringLiteral("value"), AttributeType::Transformable)
        .addAttribute(QStringLiteral("mdate"), AttributeType::Date);
    return model;
}

} // namespace detail

} // namespace stroven
