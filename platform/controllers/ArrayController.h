#pragma once
// A list controller: content (a given list, or the objects of one entity that a context fetch answers),
// arranged by a filter predicate and sort descriptors, with a selection kept as objects. In context mode
// it follows the context's change announcements: inserted objects that match the fetch predicate join,
// deleted ones leave, changed ones are filtered and placed again. Inserting through the controller
// inserts into the context, removing deletes from it. The filter is made ready for the entity's objects
// once per change (PredicateEvaluator), so a list of many entries is filtered without key look-ups.
//
// As a KeyValueObject it answers "arrangedObjects", "content", "selectedObjects", "selection" (the first
// selected object), "selectionIndexes", "selectionIndex", "filterPredicate", "sortDescriptors",
// "fetchPredicate", "filterQuery" (the filter's format text), "entityName", "canAdd", "canInsert",
// "canRemove", and signals keyChanged for them.

#include "platform/store/FetchRequest.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/Predicate.h"
#include "platform/store/PredicateEvaluator.h"
#include "platform/store/SortDescriptor.h"
#include "platform/values/Values.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>

#include <functional>
#include <optional>

namespace platform {

class ManagedObject;

class ArrayController : public QObject, public KeyValueObject
{
    Q_OBJECT
public:
    explicit ArrayController(QObject* parent = nullptr);
    ~ArrayController() override;

    // List mode: the content as given (leaves context mode).
    void setContent(const QVariantList& content);
    QVariantList content() const { return m_content; }

    // Context mode: the entity's objects matching the fetch predicate.
    void setManagedObjectContext(ObjectContext* context);
    ObjectContext* managedObjectContext() const { return m_context; }
    void setEntityName(const QString& name);
    QString entityName() const { return m_entityName; }
    void setFetchPredicate(const Predicate& predicate);
    Predicate fetchPredicate() const { return m_fetchPredicate; }
    // Fetch at once whenever context, entity or fetch predicate are set (on by default).
    void setAutomaticallyPreparesContent(bool on) { m_autoPrepare = on; }
    bool automaticallyPreparesContent() const { return m_autoPrepare; }
    // The content from a new fetch; false when the fetch failed (the content is then empty).
    bool fetch();

    void setFilterPredicate(const Predicate& predicate);
    Predicate filterPredicate() const { return m_filterPredicate; }
    void setSortDescriptors(const QList<SortDescriptor>& descriptors);
    QList<SortDescriptor> sortDescriptors() const { return m_sortDescriptors; }
    QVariantList arrangedObjects() const { return m_arranged; }
    int arrangedCount() const { return int(m_arranged.size()); }
    void rearrangeObjects();
    // A predicate format text without arguments as the whole filter; empty or null removes it. A text
    // that does not parse is logged and leaves the filter as it was (false).
    bool setFilterQuery(const QString& query);

    QList<int> selectionIndexes() const;
    bool setSelectionIndexes(const QList<int>& indexes);
    int selectionIndex() const; // -1 without a selection
    bool setSelectionIndex(int index);
    QVariantList selectedObjects() const { return m_selected; }
    bool setSelectedObjects(const QVariantList& objects);
    // One arranged object on from the first selected one, staying at the ends; without a selection
    // the next is the first object and the previous is none.
    void selectNext();
    void selectPrevious();
    QVariant selection() const { return m_selected.isEmpty() ? QVariant() : m_selected.first(); }

    void setAvoidsEmptySelection(bool on) { m_avoidsEmptySelection = on; }
    void setPreservesSelection(bool on) { m_preservesSelection = on; }
    void setSelectsInsertedObjects(bool on) { m_selectsInserted = on; }
    void setClearsFilterPredicateOnInsertion(bool on) { m_clearsFilterOnInsert = on; }
    // What newObject makes in list mode (an empty map unless set).
    void setObjectFactory(std::function<QVariant()> factory) { m_factory = std::move(factory); }

    // A new object: inserted into the context in context mode. Not yet in the content.
    virtual QVariant newObject();
    // Actions: add a new object (selected), insert one at the selection, remove the selection.
    void add();
    void insert();
    void remove();
    bool canAdd() const;
    bool canRemove() const { return !m_selected.isEmpty(); }
    virtual void insertObjectAtArrangedObjectIndex(const QVariant& object, int index);
    void addObject(const QVariant& object);
    void addObjects(const QVariantList& objects);
    void removeObjects(const QVariantList& objects);
    void removeObjectAtArrangedObjectIndex(int index);
    // Sets a value on an arranged object (an object by key-value coding, a map in place).
    bool setValueForKeyPathOfArrangedObject(int index, const QString& keyPath, const QVariant& value);

    QVariant valueForKey(const QString& key) const override;
    bool setValueForKey(const QString& key, const QVariant& value) override;

signals:
    void keyChanged(const QString& key);
    // The arranged list changed as a whole or in its membership or order.
    void arrangedObjectsChanged();
    // Arranged objects whose values changed in place.
    void arrangedObjectsUpdated(const QList<int>& indexes);
    void selectionChanged();

protected:
    // Runs a fetch of the content; subclasses may change the request first (an order, say).
    virtual std::optional<QList<ManagedObject*>> performFetch(FetchRequest request);

private:
    void contextChanged(const QList<platform::ManagedObject*>& inserted,
                        const QList<platform::ManagedObject*>& updated,
                        const QList<platform::ManagedObject*>& deleted);
    void prepareContent();
    void clearFilterForInsertion();
    void setContentList(const QVariantList& content);
    bool matchesFilter(const QVariant& item) const;
    void prepareFilter();
    int sortedPosition(const QVariant& item) const;
    int arrangedIndexOf(const QVariant& item) const;
    // The items that are arranged, in their own order.
    QVariantList stillArranged(const QVariantList& items) const;
    void removeItems(const QVariantList& items);
    void setSelection(const QVariantList& selected, int fallbackIndex = -1);
    void emitArranged();
    void emitSelection();

    QVariantList m_content;
    QVariantList m_arranged;
    QVariantList m_selected;
    QSet<const QObject*> m_contentObjects; // the objects of the content (context mode)
    QPointer<ObjectContext> m_context;
    QMetaObject::Connection m_contextConnection;
    QMetaObject::Connection m_destroyedConnection;
    QString m_entityName;
    Predicate m_fetchPredicate;
    Predicate m_filterPredicate;
    // The filter made ready for the entity's objects, rebuilt whenever filter or entity change.
    PredicateEvaluator m_filterEvaluator;
    QList<SortDescriptor> m_sortDescriptors;
    std::function<QVariant()> m_factory;
    bool m_autoPrepare = true;
    bool m_avoidsEmptySelection = true;
    bool m_preservesSelection = true;
    bool m_selectsInserted = true;
    bool m_clearsFilterOnInsert = true;
};

} // namespace platform
