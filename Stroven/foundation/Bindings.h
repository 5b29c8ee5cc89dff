#pragma once
// Bindings between objects: a binding name of one object (a key it answers, or a Qt property) follows a
// key path of an observed object. The object gets the value at once and again whenever the observed
// object announces a change of a key on that path (its keyChanged(QString) signal); values going the
// other way are set through eval_path. A binding may carry a value transformer, given as an instance
// or by its registered name.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <optional>

namespace platform {
class ValueTransformer;
}

namespace stroven {

struct BindingOptions
{
    // Not owned: registered transformers live as long as the process.
    platform::ValueTransformer* valueTransformer = nullptr;
    // Used when no instance is given; nil and the null object are no name.
    QVariant valueTransformerName;
};

struct BindingInfo
{
    QPointer<QObject> observedObject;
    QString observedKeyPath;
    BindingOptions options;
};

class Bindings
{
public:
    // Replaces an earlier binding of the same name. The bindings go with the object.
    static void bind(QObject* object, const QString& binding, QObject* observed, const QString& keyPath,
                     const BindingOptions& options = {});
    static void unbind(QObject* object, const QString& binding);
    static std::optional<BindingInfo> infoForBinding(const QObject* object, const QString& binding);
    // The transformer of the options: the instance, else the one registered under the name.
    static platform::ValueTransformer* transformerOf(const BindingOptions& options);

    Bindings() = delete;
};

namespace detail {

// Sets a value the way key-value coding does: a KeyValueObject by its own rules, an object or
// array controller and a managed object by their key paths, any other QObject by its properties; the
// last key of a longer path is set on the object the rest of the path reaches. False when nothing
// could take it.
bool setValueForKeyPath(const QVariant& object, const QString& keyPath, const QVariant& value);

} // namespace detail

} // namespace stroven
