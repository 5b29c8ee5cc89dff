#pragma once
// A context: the objects of one store as this process sees them, with the changes not yet saved.
// It holds one object per stored row (an identity map), tracks inserts, changes and deletions, saves
// them to its store in one transaction or rolls them back, and announces them: every object signals
// keyChanged(key) at once, and the context signals objectsDidChange once per event-loop pass (or when
// processPendingChanges is called, as save does first).
//
// An entity's rows are loaded on the first use of the entity. Fetches evaluate their predicate in
// memory over the objects, so they see unsaved changes; equality and IN look-ups on indexed attributes
// go through the context's equality indexes instead of a scan.

#include "platform/store/FetchRequest.h"
#include "platform/store/Model.h"
#include "platform/store/PersistentStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class ManagedObject;

class ObjectContext : public QObject
{
    Q_OBJECT
public:
    explicit ObjectContext(std::shared_ptr<const Model> model, QObject* parent = nullptr);
    ~ObjectContext() override;

    const Model& model() const { return *m_model; }
    std::shared_ptr<const Model> sharedModel() const { return m_model; }

    // A context without a store works in memory and fails to save. The store can be set only while
    // the context holds no objects.
    bool setPersistentStore(std::unique_ptr<PersistentStore> store);
    PersistentStore* persistentStore() const { return m_store.get(); }

    // nullptr (and a warning) for an entity the model does not have or whose rows cannot be loaded.
    ManagedObject* insertNewObject(const QString& entityName);
    // Calls the object's prepareForDeletion, then marks it deleted; an object inserted since the last
    // save simply goes away.
    void deleteObject(ManagedObject* object);

    // nullopt (and *error) when the entity is unknown or its rows cannot be loaded.
    std::optional<QList<ManagedObject*>> executeFetchRequest(const FetchRequest& request,
                                                             QString* error = nullptr);
    std::optional<qint64> countForFetchRequest(const FetchRequest& request, QString* error = nullptr);
    // The same by entity name and predicate format; nullopt also for a malformed format.
    std::optional<QList<ManagedObject*>> fetch(const QString& entityName, const QString& predicateFormat,
                                               const QVariantList& arguments = {},
                                               const QList<SortDescriptor>& sortDescriptors = {},
                                               int limit = 0);

    // The object of an id text (see ManagedObject::objectIDString); nullptr when the text names no object
    // of this context.
    ManagedObject* objectWithIDString(const QString& idText);

    bool hasChanges() const;
    QList<ManagedObject*> insertedObjects() const;
    QList<ManagedObject*> updatedObjects() const;
    QList<ManagedObject*> deletedObjects() const;

    // Writes every change in one transaction. Without changes nothing is written. On failure the
    // changes stay in the context and the store is as it was.
    [[nodiscard]] bool save(QString* error = nullptr);
    // What save would write now, with the values copied; the context keeps its changes.
    OwnedStoreChanges pendingChanges();
    // Back to the last saved state: changes undone, deletions revived, inserted objects gone.
    void rollback();
    // Announces the changes made since the last announcement (objectsDidChange).
    void processPendingChanges();

    QVariantMap userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }
    QVariant userInfoValue(const QString& key) const { return m_userInfo.value(key); }
    void setUserInfoValue(const QString& key, const QVariant& value);

    // The id part of object id texts: the store's, or the context's own without a store.
    QString storeIdentifier() const;

signals:
    // Objects inserted, changed and deleted since the last announcement. An object rolled back out of
    // existence is reported deleted, a deletion rolled back inserted.
    void objectsDidChange(const QList<platform::ManagedObject*>& inserted,
                          const QList<platform::ManagedObject*>& updated,
                          const QList<platform::ManagedObject*>& deleted);
    void didSave();

private:
    friend class ManagedObject;
    struct EntityState;
    struct EqualityIndex;

    EntityState* stateFor(const EntityDescription& entity);
    bool ensureLoaded(EntityState& state, QString* error);
    void adopt(EntityState& state, ManagedObject* object);
    void forget(EntityState& state, ManagedObject* object);
    void release(ManagedObject* object);
    std::optional<std::vector<ManagedObject*>> candidates(EntityState& state,
                                                          const Predicate& predicate) const;
    bool willChange(ManagedObject* object, int slot, const QVariant& newValue);
    void indexChange(EntityState& state, ManagedObject* object, int slot, const QVariant& oldValue,
                     const QVariant& newValue);
    void schedulePending();
    void buryReleased();
    bool validate(QString* error) const;

    std::shared_ptr<const Model> m_model;
    std::unique_ptr<PersistentStore> m_store;
    QString m_ownIdentifier;
    std::vector<std::unique_ptr<EntityState>> m_states;
    std::vector<ManagedObject*> m_inserted, m_updated, m_deleted;
    std::vector<ManagedObject*> m_pendingInserted, m_pendingUpdated, m_pendingDeleted;
    std::vector<ManagedObject*> m_graveyard; // out of the context, freed once announced
    bool m_pendingScheduled = false;
    QVariantMap m_userInfo;
};

} // namespace platform
