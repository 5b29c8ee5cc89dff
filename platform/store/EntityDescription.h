#pragma once
// An entity: a name, its attributes in slot order, and the class its objects are made of.

#include "platform/store/AttributeDescription.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

namespace platform {

class ManagedObject;

class EntityDescription
{
public:
    using Factory = std::function<ManagedObject*()>;

    explicit EntityDescription(const QString& name, int index);

    QString name() const { return m_name; }
    // Position of the entity in its model.
    int index() const { return m_index; }

    // flags: AttributeFlag values.
    EntityDescription& addAttribute(const QString& name, AttributeType type,
                                    const QVariant& defaultValue = {}, int flags = 0);
    // Objects of this entity are made by the factory (a subclass of ManagedObject); plain ManagedObject
    // otherwise.
    EntityDescription& setObjectFactory(Factory factory);
    template <typename T> EntityDescription& setObjectClass()
    {
        return setObjectFactory([] { return static_cast<ManagedObject*>(new T); });
    }

    const std::vector<AttributeDescription>& attributes() const { return m_attributes; }
    int attributeCount() const { return int(m_attributes.size()); }
    // nullptr when the entity has no such attribute.
    const AttributeDescription* attribute(const QString& name) const;
    int slotOf(const QString& name) const { return m_slots.value(name, -1); }
    const QList<int>& indexedSlots() const { return m_indexedSlots; }

    ManagedObject* makeObject() const;

private:
    QString m_name;
    int m_index;
    std::vector<AttributeDescription> m_attributes;
    QHash<QString, int> m_slots;
    QList<int> m_indexedSlots;
    Factory m_factory;
};

} // namespace platform
