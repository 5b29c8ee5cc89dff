#include "platform/store/ObjectContext.h"

#include "platform/store/ManagedObject.h"
#include "platform/store/PredicateEvaluator.h"
#include "platform/store/PredicateNode_p.h"
#include "platform/store/StoreLog_p.h"
#include "platform/values/Values.h"

#include <QMetaObject>
#include <QUuid>
#include <QVarLengthArray>

#include <algorithm>

namespace platform {

using detail::Expression;
using detail::PredicateNode;

// Objects by the value of one string attribute; nil values in a bucket of their own.
struct ObjectContext::EqualityIndex
{
    int slot = -1;
    QHash<QString, QVarLengthArray<ManagedObject*, 1>> buckets;
    std::vector<ManagedObject*> nils;

    void add(ManagedObject* o, const QVariant& v)
    {
        if (isNil(v))
            nils.push_back(o);
        else
            buckets[v.toString()].append(o);
    }
    void remove(ManagedObject* o, const QVariant& v)
    {
        if (isNil(v)) {
            auto it = std::find(nils.begin(), nils.end(), o);
            if (it != nils.end())
                nils.erase(it);
            return;
        }
        auto it = buckets.find(v.toString());
        if (it == buckets.end())
            return;
        auto& b = it.value();
        for (qsizetype i = 0; i < b.size(); ++i)
            if (b[i] == o) {
                b.remove(i);
                break;
            }
        if (b.isEmpty())
            buckets.erase(it);
    }
    void collect(const QVariant& v, std::vector<ManagedObject*>& out) const
    {
        if (isNil(v)) {
            out.insert(out.end(), nils.begin(), nils.end());
            return;
        }
        if (!isString(v))
            return; // a string attribute never equals anything else
        auto it = buckets.constFind(v.toString());
        if (it != buckets.cend())
            out.insert(out.end(), it->cbegin(), it->cend());
    }
};

struct ObjectContext::EntityState
{
    const EntityDescription* entity = nullptr;
    bool loaded = false;
    // Store order (by object number); an entry whose object went away holds nullptr until compacted.
    std::vector<std::pair<qint64, ManagedObject*>> ordered;
    size_t holes = 0;
    size_t live = 0;
    std::vector<EqualityIndex> indexes;
    qint64 nextPk = 1; // without a store

    // The object with that number, by binary search over the store order.
    ManagedObject* find(qint64 pk) const
    {
        auto at = std::lower_bound(ordered.begin(), ordered.end(), pk,
                                   [](const auto& e, qint64 k) { return e.first < k; });
        return at != ordered.end() && at->first == pk ? at->second : nullptr;
    }

    EqualityIndex* indexFor(int slot)
    {
        for (EqualityIndex& i : indexes)
            if (i.slot == slot)
                return &i;
        return nullptr;
    }
    EqualityIndex* indexForKey(const QString& key)
    {
        const int slot = entity->slotOf(key);
        return slot < 0 ? nullptr : indexFor(slot);
    }
};

ObjectContext::ObjectContext(std::shared_ptr<const Model> model, QObject* parent)
    : QObject(parent), m_model(std::move(model)),
      m_ownIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
{
    for (const auto& e : m_model->entities()) {
        auto s = std::make_unique<EntityState>();
        s->entity = e.get();
        for (int slot : e->indexedSlots())
            if (e->attributes()[size_t(slot)].type == AttributeType::String) {
                EqualityIndex i;
                i.slot = slot;
                s->indexes.push_back(std::move(i));
            }
        m_states.push_back(std::move(s));
    }
}

ObjectContext::~ObjectContext()
{
    for (auto& s : m_states)
        for (auto& [pk, o] : s->ordered)
            delete o;
    for (ManagedObject* o : m_graveyard)
        delete o;
}

bool ObjectContext::setPersistentStore(std::unique_ptr<PersistentStore> store)
{
    for (const auto& s : m_states)
        if (s->live)
            return false;
    if (store && store->model().name() != m_model->name())
        return false;
    m_store = std::move(store);
    for (auto& s : m_states) {
        s->loaded = false;
        s->ordered.clear();
        s->holes = 0;
        s->live = 0;
    }
    return true;
}

QString ObjectContext::storeIdentifier() const
{
    return m_store ? m_store->identifier() : m_ownIdentifier;
}

void ObjectContext::setUserInfoValue(const QString& key, const QVariant& value)
{
    if (isNil(value))
        m_userInfo.remove(key);
    else
        m_userInfo.insert(key, value);
}

ObjectContext::EntityState* ObjectContext::stateFor(const EntityDescription& entity)
{
    return m_states.at(size_t(entity.index())).get();
}

bool ObjectContext::ensureLoaded(EntityState& state, QString* error)
{
    if (state.loaded)
        return true;
    if (!m_store) {
        state.loaded = true;
        return true;
    }
    std::vector<ManagedObject*> loaded;
    const EntityDescription* entity = state.entity;
    // Growing the indexes row by row would hash every key again at each doubling.
    if (const qint64 hint = m_store->rowCountHint(*entity); hint > 0 && hint < (qint64(1) << 26)) {
        loaded.reserve(size_t(hint));
        state.ordered.reserve(state.ordered.size() + size_t(hint));
        for (EqualityIndex& i : state.indexes)
            i.buckets.reserve(i.buckets.size() + qsizetype(hint));
    }
    // Indexed while the row is fresh in the cache.
    const bool ok = m_store->loadRows(
        *entity,
        [&](qint64 pk, SlotValues values) {
            ManagedObject* o = entity->makeObject();
            o->m_entity = entity;
            o->m_context = this;
            o->m_pk = pk;
            o->m_slots = std::move(values);
            o->m_state = ManagedObject::Announced;
            loaded.push_back(o);
            adopt(state, o);
        },
        error);
    if (!ok) {
        for (ManagedObject* o : loaded)
            forget(state, o);
        state.ordered.clear();
        state.holes = 0;
        qDeleteAll(loaded);
        qCWarning(detail::lcStore).noquote()
            << "cannot load" << entity->name() << ":" << (error ? *error : QString());
        return false;
    }
    state.loaded = true;
    for (ManagedObject* o : loaded)
        o->awakeFromFetch();
    return true;
}

void ObjectContext::adopt(EntityState& state, ManagedObject* o)
{
    if (state.ordered.empty() || state.ordered.back().first < o->m_pk) {
        state.ordered.emplace_back(o->m_pk, o);
    } else {
        auto at = std::lower_bound(state.ordered.begin(), state.ordered.end(), o->m_pk,
                                   [](const auto& e, qint64 pk) { return e.first < pk; });
        state.ordered.insert(at, {o->m_pk, o});
    }
    ++state.live;
    for (EqualityIndex& i : state.indexes)
        i.add(o, o->m_slots[i.slot]);
}

void ObjectContext::forget(EntityState& state, ManagedObject* o)
{
    --state.live;
    auto at = std::lower_bound(state.ordered.begin(), state.ordered.end(), o->m_pk,
                               [](const auto& e, qint64 pk) { return e.first < pk; });
    if (at != state.ordered.end() && at->first == o->m_pk && at->second == o) {
        at->second = nullptr;
        ++state.holes;
    }
    for (EqualityIndex& i : state.indexes)
        i.remove(o, o->m_slots[i.slot]);
    if (state.holes > 64 && state.holes * 2 > state.ordered.size()) {
        state.ordered.erase(std::remove_if(state.ordered.begin(), state.ordered.end(),
                                           [](const auto& e) { return e.second == nullptr; }),
                            state.ordered.end());
        state.holes = 0;
    }
}

void ObjectContext::release(ManagedObject* o)
{
    o->m_context = nullptr;
    o->m_state |= ManagedObject::Deleted;
    m_graveyard.push_back(o);
}

void ObjectContext::schedulePending()
{
    if (m_pendingScheduled)
        return;
    m_pendingScheduled = true;
    QMetaObject::invokeMethod(this, &ObjectContext::processPendingChanges, Qt::QueuedConnection);
}

ManagedObject* ObjectContext::insertNewObject(const QString& entityName)
{
    const EntityDescription* entity = m_model->entity(entityName);
    if (!entity) {
        qCWarning(detail::lcStore).noquote()
            << "the model" << m_model->name() << "has no entity" << entityName;
        return nullptr;
    }
    EntityState& state = *stateFor(*entity);
    QString error;
    if (!ensureLoaded(state, &error))
        return nullptr;
    ManagedObject* o = entity->makeObject();
    o->m_entity = entity;
    o->m_context = this;
    o->m_pk = m_store ? m_store->allocatePrimaryKey(*entity) : state.nextPk++;
    const int n = entity->attributeCount();
    o->m_slots.reset(new QVariant[size_t(n)]);
    for (const AttributeDescription& a : entity->attributes())
        o->m_slots[a.slot] = a.options.defaultValue;
    o->m_state = ManagedObject::Inserted | ManagedObject::PendingInsert;
    adopt(state, o);
    m_inserted.push_back(o);
    m_pendingInserted.push_back(o);
    schedulePending();
    o->awakeFromInsert();
    return o;
}

void ObjectContext::deleteObject(ManagedObject* o)
{
    if (!o || o->m_context != this || o->isDeleted())
        return;
    o->prepareForDeletion();
    if (o->m_context != this || o->isDeleted())
        return;
    if (o->isInserted()) {
        forget(*stateFor(*o->m_entity), o);
        m_inserted.erase(std::find(m_inserted.begin(), m_inserted.end(), o));
        if (o->m_state & ManagedObject::Announced) {
            o->m_state |= ManagedObject::PendingDelete;
            m_pendingDeleted.push_back(o);
            schedulePending();
        }
        o->m_state &= quint8(~ManagedObject::Inserted);
        release(o);
        return;
    }
    o->m_state |= ManagedObject::Deleted | ManagedObject::PendingDelete;
    m_deleted.push_back(o);
    m_pendingDeleted.push_back(o);
    schedulePending();
}

bool ObjectContext::willChange(ManagedObject* o, int slot, const QVariant& newValue)
{
    if (o->isDeleted()) {
        qCWarning(detail::lcStore).noquote() << "a deleted" << o->entityName() << "cannot change";
        return false;
    }
    const int n = o->m_entity->attributeCount();
    if (!o->isInserted()) {
        if (!o->m_committed) {
            o->m_committed.reset(new QVariant[size_t(n)]);
            for (int i = 0; i < n; ++i)
                o->m_committed[i] = o->m_slots[i];
        }
        if (!o->isUpdated()) {
            o->m_state |= ManagedObject::Updated;
            m_updated.push_back(o);
        }
    }
    if ((o->m_state & ManagedObject::Announced) &&
        !(o->m_state & (ManagedObject::PendingUpdate | ManagedObject::PendingInsert))) {
        o->m_state |= ManagedObject::PendingUpdate;
        m_pendingUpdated.push_back(o);
        schedulePending();
    }
    indexChange(*stateFor(*o->m_entity), o, slot, o->m_slots[slot], newValue);
    return true;
}

void ObjectContext::indexChange(EntityState& state, ManagedObject* o, int slot, const QVariant& oldValue,
                                const QVariant& newValue)
{
    if (EqualityIndex* i = state.indexFor(slot)) {
        i->remove(o, oldValue);
        i->add(o, newValue);
    }
}

void ObjectContext::processPendingChanges()
{
    m_pendingScheduled = false;
    QList<ManagedObject*> inserted, updated, deleted;
    for (ManagedObject* o : m_pendingInserted) {
        if (!(o->m_state & ManagedObject::PendingInsert))
            continue;
        o->m_state &= quint8(~ManagedObject::PendingInsert);
        if (o->m_context == this && !o->isDeleted()) {
            o->m_state |= ManagedObject::Announced;
            inserted.append(o);
        }
    }
    for (ManagedObject* o : m_pendingUpdated) {
        if (!(o->m_state & ManagedObject::PendingUpdate))
            continue;
        o->m_state &= quint8(~ManagedObject::PendingUpdate);
        if (o->m_context == this && !o->isDeleted())
            updated.append(o);
    }
    for (ManagedObject* o : m_pendingDeleted) {
        if (!(o->m_state & ManagedObject::PendingDelete))
            continue;
        o->m_state &= quint8(~ManagedObject::PendingDelete);
        deleted.append(o);
    }
    m_pendingInserted.clear();
    m_pendingUpdated.clear();
    m_pendingDeleted.clear();
    if (!inserted.isEmpty() || !updated.isEmpty() || !deleted.isEmpty())
        emit objectsDidChange(inserted, updated, deleted);
    buryReleased();
}

void ObjectContext::buryReleased()
{
    // Released objects live until their last announcement has been delivered.
    for (ManagedObject* o : m_graveyard)
        if (!(o->m_state & ManagedObject::PendingDelete))
            o->deleteLater();
    m_graveyard.erase(
        std::remove_if(m_graveyard.begin(), m_graveyard.end(),
                       [](ManagedObject* o) { return !(o->m_state & ManagedObject::PendingDelete); }),
        m_graveyard.end());
}

bool ObjectContext::hasChanges() const
{
    return !m_inserted.empty() || !m_updated.empty() || !m_deleted.empty();
}

QList<ManagedObject*> ObjectContext::insertedObjects() const
{
    return QList<ManagedObject*>(m_inserted.begin(), m_inserted.end());
}

QList<ManagedObject*> ObjectContext::updatedObjects() const
{
    QList<ManagedObject*> out;
    for (ManagedObject* o : m_updated)
        if (!o->isDeleted())
            out.append(o);
    return out;
}

QList<ManagedObject*> ObjectContext::deletedObjects() const
{
    return QList<ManagedObject*>(m_deleted.begin(), m_deleted.end());
}

bool ObjectContext::validate(QString* error) const
{
    auto check = [&](const ManagedObject* o) {
        for (const AttributeDescription& a : o->m_entity->attributes())
            if (!a.options.optional && isNil(o->m_slots[a.slot])) {
                if (error)
                    *error = o->m_entity->name() + u'.' + a.name + QStringLiteral(" needs a value");
                return false;
            }
        return true;
    };
    for (const ManagedObject* o : m_inserted)
        if (!check(o))
            return false;
    for (const ManagedObject* o : m_updated)
        if (!o->isDeleted() && !check(o))
            return false;
    return true;
}

bool ObjectContext::save(QString* error)
{
    processPendingChanges();
    if (!hasChanges())
        return true;
    QString why;
    if (!m_store)
        why = QStringLiteral("the context has no persistent store");
    else
        (void)validate(&why);
    StoreChanges changes;
    if (why.isEmpty()) {
        changes.inserted.reserve(m_inserted.size());
        for (ManagedObject* o : m_inserted)
            changes.inserted.push_back({o->m_entity, o->m_pk, o->m_slots.get()});
        for (ManagedObject* o : m_updated)
            if (!o->isDeleted() && !o->changedValues().isEmpty())
                changes.updated.push_back({o->m_entity, o->m_pk, o->m_slots.get()});
        for (ManagedObject* o : m_deleted)
            changes.deleted.push_back({o->m_entity, o->m_pk});
        if (!changes.isEmpty())
            (void)m_store->save(changes, &why);
    }
    if (!why.isEmpty()) {
        qCWarning(detail::lcStore).noquote() << "save failed:" << why;
        if (error)
            *error = why;
        return false;
    }
    for (ManagedObject* o : m_inserted)
        o->m_state &= quint8(~ManagedObject::Inserted);
    for (ManagedObject* o : m_updated) {
        o->m_state &= quint8(~ManagedObject::Updated);
        o->m_committed.reset();
    }
    for (ManagedObject* o : m_deleted) {
        forget(*stateFor(*o->m_entity), o);
        release(o);
    }
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    buryReleased();
    emit didSave();
    return true;
}

OwnedStoreChanges ObjectContext::pendingChanges()
{
    processPendingChanges();
    OwnedStoreChanges changes;
    auto row = [](ManagedObject* o) {
        const QVariant* values = o->m_slots.get();
        return OwnedStoreChanges::Row{o->m_entity, o->m_pk,
                                      std::vector<QVariant>(values, values + o->m_entity->attributeCount())};
    };
    changes.inserted.reserve(m_inserted.size());
    for (ManagedObject* o : m_inserted)
        changes.inserted.push_back(row(o));
    for (ManagedObject* o : m_updated)
        if (!o->isDeleted() && !o->changedValues().isEmpty())
            changes.updated.push_back(row(o));
    for (ManagedObject* o : m_deleted)
        changes.deleted.push_back({o->m_entity, o->m_pk});
    return changes;
}

void ObjectContext::rollback()
{
    QList<ManagedObject*> inserted, updated, deleted;
    // What was never announced needs no announcement now.
    for (ManagedObject* o : m_pendingInserted)
        o->m_state &= quint8(~ManagedObject::PendingInsert);
    for (ManagedObject* o : m_pendingUpdated)
        o->m_state &= quint8(~ManagedObject::PendingUpdate);
    std::vector<ManagedObject*> unannouncedDeletes;
    for (ManagedObject* o : m_pendingDeleted) {
        if (!(o->m_state & ManagedObject::PendingDelete))
            continue;
        o->m_state &= quint8(~ManagedObject::PendingDelete);
        if (o->m_context != this)
            deleted.append(o); // an announced insert deleted since: gone for good
        else
            unannouncedDeletes.push_back(o);
    }
    m_pendingInserted.clear();
    m_pendingUpdated.clear();
    m_pendingDeleted.clear();

    std::vector<std::pair<ManagedObject*, QStringList>> reverted;
    for (ManagedObject* o : m_updated) {
        o->m_state &= quint8(~ManagedObject::Updated);
        if (!o->m_committed)
            continue;
        QStringList keys;
        EntityState& state = *stateFor(*o->m_entity);
        for (const AttributeDescription& a : o->m_entity->attributes()) {
            QVariant& now = o->m_slots[a.slot];
            const QVariant& then = o->m_committed[a.slot];
            if (now.metaType() == then.metaType() && isEqual(now, then))
                continue;
            indexChange(state, o, a.slot, now, then);
            now = then;
            keys.append(a.name);
        }
        o->m_committed.reset();
        if (!keys.isEmpty()) {
            reverted.emplace_back(o, keys);
            updated.append(o);
        }
    }
    for (ManagedObject* o : m_deleted) {
        o->m_state &= quint8(~ManagedObject::Deleted);
        if (std::find(unannouncedDeletes.begin(), unannouncedDeletes.end(), o) == unannouncedDeletes.end())
            inserted.append(o);
    }
    for (ManagedObject* o : m_inserted) {
        forget(*stateFor(*o->m_entity), o);
        o->m_state &= quint8(~ManagedObject::Inserted);
        if (o->m_state & ManagedObject::Announced)
            deleted.append(o);
        release(o);
    }
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    for (const auto& [o, keys] : reverted)
        for (const QString& k : keys)
            emit o->keyChanged(k);
    if (!inserted.isEmpty() || !updated.isEmpty() || !deleted.isEmpty())
        emit objectsDidChange(inserted, updated, deleted);
    buryReleased();
}

std::optional<std::vector<ManagedObject*>> ObjectContext::candidates(EntityState& state,
                                                                     const Predicate& predicate) const
{
    std::function<std::optional<std::vector<ManagedObject*>>(const PredicateNode&)> plan =
        [&](const PredicateNode& n) -> std::optional<std::vector<ManagedObject*>> {
        switch (n.kind) {
        case PredicateNode::Kind::False:
            return std::vector<ManagedObject*>();
        case PredicateNode::Kind::And: {
            std::optional<std::vector<ManagedObject*>> best;
            for (const auto& c : n.children) {
                auto p = plan(*c);
                if (p && (!best || p->size() < best->size()))
                    best = std::move(p);
            }
            return best;
        }
        case PredicateNode::Kind::Or: {
            std::vector<ManagedObject*> all;
            for (const auto& c : n.children) {
                auto p = plan(*c);
                if (!p)
                    return std::nullopt;
                all.insert(all.end(), p->begin(), p->end());
            }
            return all;
        }
        case PredicateNode::Kind::Comparison: {
            if (n.options != 0)
                return std::nullopt;
            if (n.op == Predicate::Operator::Equal) {
                const Expression* key =
                    n.left.isSingleKey() ? &n.left : (n.right.isSingleKey() ? &n.right : nullptr);
                const Expression* value = key == &n.left ? &n.right : &n.left;
                if (!key || value->kind != Expression::Kind::Constant)
                    return std::nullopt;
                const EqualityIndex* index = state.indexForKey(key->keyPath);
                if (!index)
                    return std::nullopt;
                std::vector<ManagedObject*> out;
                index->collect(value->value, out);
                return out;
            }
            if (n.op == Predicate::Operator::In && n.left.isSingleKey() &&
                n.right.kind == Expression::Kind::Constant && isList(n.right.value)) {
                const EqualityIndex* index = state.indexForKey(n.left.keyPath);
                if (!index)
                    return std::nullopt;
                std::vector<ManagedObject*> out;
                for (const QVariant& v : n.right.value.toList())
                    if (!isNilOrNull(v))
                        index->collect(v, out);
                return out;
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
        }
    };
    if (!predicate.node())
        return std::nullopt;
    return plan(*predicate.node());
}

std::optional<QList<ManagedObject*>> ObjectContext::executeFetchRequest(const FetchRequest& request,
                                                                        QString* error)
{
    const EntityDescription* entity = m_model->entity(request.entityName);
    if (!entity) {
        if (error)
            *error = QStringLiteral("the model has no entity ") + request.entityName;
        return std::nullopt;
    }
    EntityState& state = *stateFor(*entity);
    if (!ensureLoaded(state, error))
        return std::nullopt;

    const PredicateNode* node = request.predicate.isTruePredicate() ? nullptr : request.predicate.node();
    const bool sorted = !request.sortDescriptors.isEmpty();
    const size_t limit = request.fetchLimit > 0 && !sorted ? size_t(request.fetchLimit) : SIZE_MAX;
    const PredicateEvaluator evaluator(node ? request.predicate : Predicate(), entity);
    std::vector<ManagedObject*> found;
    auto consider = [&](ManagedObject* o) {
        if (!o || o->isDeleted())
            return;
        if (node && !evaluator.evaluate(o))
            return;
        found.push_back(o);
    };
    auto planned = node ? candidates(state, request.predicate) : std::nullopt;
    if (planned) {
        std::sort(planned->begin(), planned->end(),
                  [](const ManagedObject* a, const ManagedObject* b) { return a->m_pk < b->m_pk; });
        planned->erase(std::unique(planned->begin(), planned->end()), planned->end());
        for (ManagedObject* o : *planned) {
            consider(o);
            if (found.size() >= limit)
                break;
        }
    } else {
        if (!node)
            found.reserve(state.live);
        for (const auto& [pk, o] : state.ordered) {
            consider(o);
            if (found.size() >= limit)
                break;
        }
    }

    QList<ManagedObject*> out;
    if (sorted) {
        const std::vector<int> order = SortDescriptor::sortedOrder(
            int(found.size()), request.sortDescriptors,
            [&](int i, const SortDescriptor& d) { return found[size_t(i)]->valueForKeyPath(d.key()); });
        const size_t n =
            request.fetchLimit > 0 ? std::min(order.size(), size_t(request.fetchLimit)) : order.size();
        out.reserve(qsizetype(n));
        for (size_t i = 0; i < n; ++i)
            out.append(found[size_t(order[i])]);
    } else {
        out = QList<ManagedObject*>(found.begin(), found.end());
    }
    return out;
}

std::optional<qint64> ObjectContext::countForFetchRequest(const FetchRequest& request, QString* error)
{
    FetchRequest unsorted = request;
    unsorted.sortDescriptors.clear();
    const auto found = executeFetchRequest(unsorted, error);
    if (!found)
        return std::nullopt;
    return qint64(found->size());
}

std::optional<QList<ManagedObject*>>
ObjectContext::fetch(const QString& entityName, const QString& predicateFormat, const QVariantList& arguments,
                     const QList<SortDescriptor>& sortDescriptors, int limit)
{
    FetchRequest request;
    request.entityName = entityName;
    request.predicate = Predicate::fromFormat(predicateFormat, arguments);
    if (request.predicate.isNull())
        return std::nullopt;
    request.sortDescriptors = sortDescriptors;
    request.fetchLimit = limit;
    return executeFetchRequest(request);
}

ManagedObject* ObjectContext::objectWithIDString(const QString& idText)
{
    static const QString scheme = QStringLiteral("x-tessivar://");
    if (!idText.startsWith(scheme))
        return nullptr;
    const QStringList parts = idText.mid(scheme.size()).split(u'/');
    if (parts.size() != 3 || parts.at(0) != storeIdentifier() || !parts.at(2).startsWith(u'p'))
        return nullptr;
    const EntityDescription* entity = m_model->entity(parts.at(1));
    if (!entity)
        return nullptr;
    bool ok = false;
    const qint64 pk = parts.at(2).mid(1).toLongLong(&ok);
    if (!ok)
        return nullptr;
    EntityState& state = *stateFor(*entity);
    if (!ensureLoaded(state, nullptr))
        return nullptr;
    return state.find(pk);
}

} // namespace platform
