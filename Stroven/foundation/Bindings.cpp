#include "Stroven/foundation/Bindings.h"

#include "platform/controllers/ObjectController.h"
#include "platform/controllers/ValueTransformer.h"
#include "platform/store/ManagedObject.h"
#include "platform/values/Values.h"

#include <QHash>

namespace stroven {

namespace {

QObject* objectOf(const QVariant& v)
{
    if (!v.isValid() || !v.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return v.value<QObject*>();
}

bool setValueForKey(const QVariant& object, const QString& key, const QVariant& value)
{
    if (platform::KeyValueObject* kvo = platform::keyValueObject(object))
        return kvo->setValueForKey(key, value);
    QObject* o = objectOf(object);
    if (!o)
        return false;
    const QByteArray name = key.toUtf8();
    // A declared property takes the value; anything else is kept as a dynamic property.
    return o->setProperty(name.constData(), value) || o->metaObject()->indexOfProperty(name.constData()) < 0;
}

// A change of `changed` touches the path when it is the path, a step on the way to it, or below it.
bool touches(const QString& changed, const QString& path)
{
    if (changed == path)
        return true;
    if (path.startsWith(changed) && path.at(changed.size()) == u'.')
        return true;
    return changed.startsWith(path) && changed.at(path.size()) == u'.';
}

// The bindings of one object, kept in a child so they go with it.
class BindingSet : public QObject
{
    Q_OBJECT
public:
    explicit BindingSet(QObject* owner) : QObject(owner) {}

    QHash<QString, BindingInfo> bindings;

    void push(const QString& name)
    {
        const BindingInfo& info = bindings[name];
        if (!info.observedObject)
            return;
        QVariant value = platform::valueForKeyPath(QVariant::fromValue<QObject*>(info.observedObject.data()),
                                                   info.observedKeyPath);
        if (platform::ValueTransformer* t = Bindings::transformerOf(info.options))
            value = t->transformedValue(value);
        setValueForKey(QVariant::fromValue<QObject*>(parent()), name, value);
    }

    void follow(QObject* observed)
    {
        if (observed && observed->metaObject()->indexOfSignal("keyChanged(QString)") >= 0)
            connect(observed, SIGNAL(keyChanged(QString)), this, SLOT(observedKeyChanged(QString)),
                    Qt::UniqueConnection);
    }

    void unfollowUnused(QObject* observed)
    {
        if (!observed)
            return;
        for (const BindingInfo& info : std::as_const(bindings))
            if (info.observedObject == observed)
                return;
        disconnect(observed, nullptr, this, nullptr);
    }

private slots:
    void observedKeyChanged(const QString& key)
    {
        QObject* from = sender();
        const QStringList names = bindings.keys();
        for (const QString& name : names) {
            auto it = bindings.constFind(name);
            if (it != bindings.cend() && it->observedObject == from && touches(key, it->observedKeyPath))
                push(name);
        }
    }
};

BindingSet* bindingSetOf(const QObject* object, bool make)
{
    if (!object)
        return nullptr;
    BindingSet* set = object->findChild<BindingSet*>(QString(), Qt::FindDirectChildrenOnly);
    if (!set && make)
        set = new BindingSet(const_cast<QObject*>(object));
    return set;
}

} // namespace

void Bindings::bind(QObject* object, const QString& binding, QObject* observed, const QString& keyPath,
                    const BindingOptions& options)
{
    BindingSet* set = bindingSetOf(object, true);
    if (!set)
        return;
    unbind(object, binding);
    set->bindings.insert(binding, BindingInfo{observed, keyPath, options});
    set->follow(observed);
    set->push(binding);
}

void Bindings::unbind(QObject* object, const QString& binding)
{
    BindingSet* set = bindingSetOf(object, false);
    if (!set)
        return;
    const BindingInfo old = set->bindings.take(binding);
    set->unfollowUnused(old.observedObject);
}

std::optional<BindingInfo> Bindings::infoForBinding(const QObject* object, const QString& binding)
{
    BindingSet* set = bindingSetOf(object, false);
    if (!set)
        return std::nullopt;
    auto it = set->bindings.constFind(binding);
    if (it == set->bindings.cend())
        return std::nullopt;
    return *it;
}

platform::ValueTransformer* Bindings::transformerOf(const BindingOptions& options)
{
    if (options.valueTransformer)
        return options.valueTransformer;
    if (platform::isNilOrNull(options.valueTransformerName))
        return nullptr;
    return platform::ValueTransformer::forName(platform::description(options.valueTransformerName));
}

namespace detail {

bool setValueForKeyPath(const QVariant& object, const QString& keyPath, const QVariant& value)
{
    QObject* o = objectOf(object);
    if (auto* controller = qobject_cast<platform::ObjectController*>(o))
        return controller->setValueForKeyPath(keyPath, value);
    if (auto* managed = qobject_cast<platform::ManagedObject*>(o))
        return managed->setValueForKeyPath(keyPath, value);
    const qsizetype dot = keyPath.lastIndexOf(u'.');
    if (dot < 0)
        return setValueForKey(object, keyPath, value);
    return setValueForKey(platform::valueForKeyPath(object, keyPath.left(dot)), keyPath.mid(dot + 1), value);
}

} // namespace detail

} // namespace stroven

#include "Bindings.moc"
