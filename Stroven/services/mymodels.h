#pragma once
// Entity models by name. Models are declared in code; the component that owns a model registers a
// function that declares it under the name that settings and interface code give (the shared data
// store's "MYDataStoreName", a store controller's model name), in place of loading a model file.

#include "platform/store/Model.h"

#include <QString>

#include <functional>
#include <memory>

namespace stroven {

using ModelFactory = std::function<std::shared_ptr<const platform::Model>()>;

// A later registration replaces an earlier one (and the model it made).
void register_managed_object_model(const QString& name, ModelFactory factory);
// The model registered under the name, declared on the first call and then shared; nullptr for a
// name nobody registered.
std::shared_ptr<const platform::Model> managed_object_model(const QString& name);

namespace detail {

// A model of that name for a store whose entities nobody declared: one entity "DataItem" with
// "name" (text, indexed), "value" (any archivable value) and "mdate" (date).
std::shared_ptr<const platform::Model> generic_data_model(const QString& name);

} // namespace detail

} // namespace stroven
