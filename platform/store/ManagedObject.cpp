#include "platform/store/ManagedObject.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/StoreLog_p.h"

#include <QMetaProperty>

namespace platform {

ManagedObject::ManagedObject() = default;
ManagedObject::~ManagedObject() = default;

QString ManagedObject::entityName() const
{
    return m_entity ? m_entity->name() : QString();
}

QString ManagedObject::objectIDString() const
{
    if (!m_context || !m_entity)
        return {};
    return QStringLiteral("x-tessivar://") + m_context->storeIdentifier() + u'/' + m_entity->name() +
           QStringLiteral("/p") + QString::number(m_pk);
}

QVariant ManagedObject::valueForKey(const QString& key) const
{
    if (m_entity) {
        const int slot = m_entity->slotOf(key);
        if (slot >= 0)
            return m_slots[slot];
    }
    const QByteArray name = key.toUtf8();
    if (metaObject()->indexOfProperty(name.constData()) >= 0)
        return property(name.constData());
    return {};
}

bool ManagedObject::setValueForKey(const QString& key, const QVariant& value)
{
    if (m_entity) {
        const int slot = m_entity->slotOf(key);
        if (slot >= 0)
            return setPrimitiveValue(slot, value);
    }
    const QByteArray name = key.toUtf8();
    const int index = metaObject()->indexOfProperty(name.constData());
    if (index >= 0 && metaObject()->property(index).isWritable())
        return setProperty(name.constData(), value);
    qCWarning(detail::lcStore).noquote() << entityName() << "has no key" << key;
    return false;
}

QVariant ManagedObject::valueForKeyPath(const QString& keyPath) const
{
    const int dot = int(keyPath.indexOf(u'.'));
    if (dot < 0)
        return valueForKey(keyPath);
    return platform::valueForKeyPath(valueForKey(keyPath.left(dot)), keyPath.mid(dot + 1));
}

bool ManagedObject::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    const int dot = int(keyPath.lastIndexOf(u'.'));
    if (dot < 0)
        return setValueForKey(keyPath, value);
    KeyValueObject* target = keyValueObject(valueForKeyPath(keyPath.left(dot)));
    return target && target->setValueForKey(keyPath.mid(dot + 1), value);
}

QVariant ManagedObject::primitiveValueForKey(const QString& key) const
{
    const int slot = m_entity ? m_entity->slotOf(key) : -1;
    return slot < 0 ? QVariant() : m_slots[slot];
}

bool ManagedObject::setPrimitiveValueForKey(const QString& key, const QVariant& value)
{
    const int slot = m_entity ? m_entity->slotOf(key) : -1;
    if (slot < 0) {
        qCWarning(detail::lcStore).noquote() << entityName() << "has no attribute" << key;
        return false;
    }
    return setPrimitiveValue(slot, value);
}

bool ManagedObject::setPrimitiveValue(int slot, const QVariant& value)
{
    if (!m_entity || slot < 0 || slot >= m_entity->attributeCount())
        return false;
    const AttributeDescription& attribute = m_entity->attributes()[size_t(slot)];
    bool ok = false;
    const QVariant v = coerceAttributeValue(attribute, value, &ok);
    if (!ok) {
        qCWarning(detail::lcStore).noquote()
            << "a" << value.typeName() << "value does not fit" << m_entity->name() + u'.' + attribute.name
            << "(" << attributeTypeName(attribute.type) << ")";
        return false;
    }
    QVariant& current = m_slots[slot];
    if (current.metaType() == v.metaType() && isEqual(current, v))
        return true;
    if (m_context && !m_context->willChange(this, slot, v))
        return false;
    current = v;
    emit keyChanged(attribute.name);
    return true;
}

QVariantMap ManagedObject::committedValues() const
{
    QVariantMap out;
    if (!m_entity)
        return out;
    const QVariant* values = m_committed ? m_committed.get() : m_slots.get();
    for (const AttributeDescription& a : m_entity->attributes())
        if (!isNil(values[a.slot]))
            out.insert(a.name, values[a.slot]);
    return out;
}

QVariantMap ManagedObject::changedValues() const
{
    QVariantMap out;
    if (!m_entity)
        return out;
    for (const AttributeDescription& a : m_entity->attributes()) {
        const QVariant& now = m_slots[a.slot];
        if (isInserted()) {
            if (!isNil(now))
                out.insert(a.name, now);
        } else if (m_committed &&
                   !(m_committed[a.slot].metaType() == now.metaType() && isEqual(m_committed[a.slot], now))) {
            out.insert(a.name, now);
        }
    }
    return out;
}

QVariantMap ManagedObject::dictionaryRepresentation() const
{
    QVariantMap out;
    if (!m_entity)
        return out;
    for (const AttributeDescription& a : m_entity->attributes())
        if (!isNil(m_slots[a.slot]))
            out.insert(a.name, m_slots[a.slot]);
    return out;
}

} // namespace platform
