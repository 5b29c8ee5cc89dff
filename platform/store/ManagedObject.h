#pragma once
// One stored object. Its attribute values live in one slot vector laid out by its entity; subclasses
// (named by the entity's factory) add derived keys by overriding valueForKey and custom setters by
// overriding setValueForKey, storing through setPrimitiveValueForKey. Every stored change is announced
// with keyChanged(key) and recorded by the object's context.

#include "platform/values/Values.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform {

class EntityDescription;
class ObjectContext;
struct AttributeDescription;

class ManagedObject : public QObject, public KeyValueObject
{
    Q_OBJECT
public:
    ManagedObject();
    ~ManagedObject() override;

    const EntityDescription& entity() const { return *m_entity; }
    QString entityName() const;
    // The context that holds the object; nullptr once its deletion was saved or its insertion rolled back.
    ObjectContext* context() const { return m_context; }

    // "x-tessivar://<store id>/<entity>/p<number>": fixed when the object is inserted, the same before and
    // after saving and after reopening the store.
    QString objectIDString() const;
    qint64 primaryKey() const { return m_pk; }

    bool isInserted() const { return m_state & Inserted; }
    bool isUpdated() const { return m_state & Updated; }
    bool isDeleted() const { return m_state & Deleted; }
    bool hasChanges() const { return m_state & (Inserted | Updated | Deleted); }

    // Stored attributes, then Qt properties of the class; nil for anything else. A subclass adds derived
    // keys only under names that are not attributes: predicates and sorts read attributes from the slots.
    QVariant valueForKey(const QString& key) const override;
    // Stored attributes only; false (and a warning) for an unknown key or a value the attribute cannot
    // hold. nil and the null object clear the value.
    bool setValueForKey(const QString& key, const QVariant& value) override;
    QVariant valueForKeyPath(const QString& keyPath) const;
    // Sets the last key of the path on the object the rest of the path reaches.
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value);

    QVariant primitiveValueForKey(const QString& key) const;
    bool setPrimitiveValueForKey(const QString& key, const QVariant& value);
    QVariant primitiveValue(int slot) const { return m_slots[slot]; }
    const QVariant& primitiveSlot(int slot) const { return m_slots[slot]; }
    bool isOfEntity(const EntityDescription* entity) const { return m_entity == entity; }
    bool setPrimitiveValue(int slot, const QVariant& value);

    // The stored values as they were at the last save (or load); the current ones for an inserted object.
    QVariantMap committedValues() const;
    // Attributes whose value differs from the committed one.
    QVariantMap changedValues() const;
    // Every attribute that has a value, by name.
    QVariantMap dictionaryRepresentation() const;

    // For dependent keys: announces that the value of key changed.
    void notifyKeyChanged(const QString& key) { emit keyChanged(key); }

protected:
    // Called when the object is deleted from its context, before it is marked deleted.
    virtual void prepareForDeletion() {}
    // Called once after an insert, with the defaults in place.
    virtual void awakeFromInsert() {}
    // Called once after the object was loaded from its store.
    virtual void awakeFromFetch() {}

signals:
    void keyChanged(const QString& key);

private:
    friend class ObjectContext;
    enum State : quint8 {
        Inserted = 1,
        Updated = 2,
        Deleted = 4,
        PendingInsert = 8,
        PendingUpdate = 16,
        PendingDelete = 32,
        Announced = 64
    };

    const EntityDescription* m_entity = nullptr;
    ObjectContext* m_context = nullptr;
    qint64 m_pk = 0;
    std::unique_ptr<QVariant[]> m_slots;
    std::unique_ptr<QVariant[]> m_committed; // taken at the first change after a save
    quint8 m_state = 0;
};

} // namespace platform
