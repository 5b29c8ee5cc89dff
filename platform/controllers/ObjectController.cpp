#include "platform/controllers/ObjectController.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

namespace platform {

namespace {

QObject* objectOf(const QVariant& v)
{
    if (!v.isValid() || !v.metaType().flags().testFlag(QMetaType::PointerToQObject))
        return nullptr;
    return v.value<QObject*>();
}

} // namespace

ObjectController::ObjectController(QObject* parent) : QObject(parent) {}

ObjectController::~ObjectController() = default;

void ObjectController::setContent(const QVariant& content)
{
    if (m_observed)
        disconnect(m_observed, nullptr, this, nullptr);
    m_observed = nullptr;
    m_content = content;
    // Any object that announces its keys is followed, not only managed objects.
    if (QObject* o = objectOf(content)) {
        if (o->metaObject()->indexOfSignal("keyChanged(QString)") >= 0) {
            connect(o, SIGNAL(keyChanged(QString)), this, SLOT(forwardKeyChanged(QString)));
            m_observed = o;
        }
    }
    emit contentChanged();
    emit keyChanged(QStringLiteral("content"));
    emit keyChanged(QStringLiteral("selection"));
}

void ObjectController::forwardKeyChanged(const QString& key)
{
    emit contentKeyChanged(key);
    emit keyChanged(QStringLiteral("selection.") + key);
}

void ObjectController::setManagedObjectContext(ObjectContext* context)
{
    if (m_context == context)
        return;
    disconnect(m_contextConnection);
    disconnect(m_destroyedConnection);
    m_context = context;
    if (context) {
        m_contextConnection =
            connect(context, &ObjectContext::objectsDidChange, this, &ObjectController::contextChanged);
        m_destroyedConnection = connect(context, &QObject::destroyed, this, [this] { setContent({}); });
    }
    prepareContent();
}

void ObjectController::setEntityName(const QString& name)
{
    m_entityName = name;
    prepareContent();
}

void ObjectController::setFetchPredicate(const Predicate& predicate)
{
    m_fetchPredicate = predicate;
    prepareContent();
}

void ObjectController::prepareContent()
{
    if (m_context && !m_entityName.isEmpty())
        fetch();
}

bool ObjectController::fetch()
{
    if (!m_context || m_entityName.isEmpty())
        return false;
    FetchRequest request;
    request.entityName = m_entityName;
    request.predicate = m_fetchPredicate;
    const auto found = m_context->executeFetchRequest(request);
    const QVariant first =
        found && !found->isEmpty() ? QVariant::fromValue<QObject*>(found->first()) : QVariant();
    if (objectOf(first) != objectOf(m_content) || objectOf(first) == nullptr)
        setContent(first);
    return found.has_value();
}

void ObjectController::contextChanged(const QList<ManagedObject*>& inserted, const QList<ManagedObject*>&,
                                      const QList<ManagedObject*>& deleted)
{
    QObject* current = objectOf(m_content);
    for (ManagedObject* o : deleted)
        if (o == current) {
            fetch();
            return;
        }
    if (!current)
        for (ManagedObject* o : inserted)
            if (o->entityName() == m_entityName) {
                fetch();
                return;
            }
}

void ObjectController::add()
{
    if (m_context && !m_entityName.isEmpty()) {
        if (ManagedObject* o = m_context->insertNewObject(m_entityName))
            setContent(QVariant::fromValue<QObject*>(o));
        return;
    }
    setContent(QVariantMap());
}

void ObjectController::remove()
{
    if (auto* o = qobject_cast<ManagedObject*>(objectOf(m_content)); o && m_context)
        m_context->deleteObject(o);
    setContent({});
}

QVariant ObjectController::valueForKey(const QString& key) const
{
    if (key == QLatin1StringView("content") || key == QLatin1StringView("selection"))
        return m_content;
    return platform::valueForKey(m_content, key);
}

bool ObjectController::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QLatin1StringView("content") || key == QLatin1StringView("selection")) {
        setContent(value);
        return true;
    }
    if (isMap(m_content)) {
        QVariantMap map = m_content.toMap();
        if (isNil(value))
            map.remove(key);
        else
            map.insert(key, value);
        m_content = map;
        emit contentKeyChanged(key);
        emit keyChanged(QStringLiteral("selection.") + key);
        return true;
    }
    KeyValueObject* kvo = keyValueObject(m_content);
    return kvo && kvo->setValueForKey(key, value);
}

QVariant ObjectController::valueForKeyPath(const QString& keyPath) const
{
    return platform::valueForKeyPath(QVariant::fromValue<QObject*>(const_cast<ObjectController*>(this)),
                                     keyPath);
}

bool ObjectController::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    QString path = keyPath;
    for (const QString& prefix : {QStringLiteral("selection."), QStringLiteral("content.")})
        if (path.startsWith(prefix)) {
            path = path.mid(prefix.size());
            break;
        }
    const int dot = int(path.lastIndexOf(u'.'));
    if (dot < 0)
        return setValueForKey(path, value);
    KeyValueObject* target = keyValueObject(platform::valueForKeyPath(m_content, path.left(dot)));
    return target && target->setValueForKey(path.mid(dot + 1), value);
}

} // namespace platform
