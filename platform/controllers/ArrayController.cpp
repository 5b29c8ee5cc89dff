#include "platform/controllers/ArrayController.h"

#include "platform/controllers/ControllersLog_p.h"
#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <algorithm>

namespace platform {

namespace {

QVariant wrap(ManagedObject* o)
{
    return QVariant::fromValue<QObject*>(o);
}

// The items of list that are among items: objects by identity (through a set), values by equality.
class Membership
{
public:
    explicit Membership(const QVariantList& items)
    {
        for (const QVariant& i : items) {
            if (const QObject* o = objectInValue(i))
                m_objects.insert(o);
            else
                m_values.append(i);
        }
    }
    bool contains(const QVariant& v) const
    {
        if (const QObject* o = objectInValue(v))
            return m_objects.contains(o);
        for (const QVariant& x : m_values)
            if (isEqual(x, v))
                return true;
        return false;
    }
    bool isEmpty() const { return m_objects.isEmpty() && m_values.isEmpty(); }

private:
    QSet<const QObject*> m_objects;
    QVariantList m_values;
};

} // namespace

ArrayController::ArrayController(QObject* parent) : QObject(parent) {}

ArrayController::~ArrayController() = default;

void ArrayController::setContent(const QVariantList& content)
{
    if (m_context) {
        disconnect(m_contextConnection);
        disconnect(m_destroyedConnection);
        m_context = nullptr;
        prepareFilter();
    }
    setContentList(content);
}

void ArrayController::setContentList(const QVariantList& content)
{
    m_content = content;
    m_contentObjects.clear();
    for (const QVariant& v : m_content)
        if (const QObject* o = objectInValue(v))
            m_contentObjects.insert(o);
    emit keyChanged(QStringLiteral("content"));
    rearrangeObjects();
}

void ArrayController::setManagedObjectContext(ObjectContext* context)
{
    if (m_context == context)
        return;
    disconnect(m_contextConnection);
    disconnect(m_destroyedConnection);
    m_context = context;
    if (context) {
        m_contextConnection =
            connect(context, &ObjectContext::objectsDidChange, this, &ArrayController::contextChanged);
        // The context's objects go with it.
        m_destroyedConnection = connect(context, &QObject::destroyed, this, [this] {
            prepareFilter();
            setContentList({});
        });
    }
    prepareFilter();
    prepareContent();
}

void ArrayController::setEntityName(const QString& name)
{
    m_entityName = name;
    emit keyChanged(QStringLiteral("entityName"));
    prepareFilter();
    prepareContent();
}

void ArrayController::setFetchPredicate(const Predicate& predicate)
{
    m_fetchPredicate = predicate;
    emit keyChanged(QStringLiteral("fetchPredicate"));
    prepareContent();
}

void ArrayController::prepareContent()
{
    if (m_autoPrepare && m_context && !m_entityName.isEmpty())
        fetch();
}

std::optional<QList<ManagedObject*>> ArrayController::performFetch(FetchRequest request)
{
    return m_context ? m_context->executeFetchRequest(request) : std::nullopt;
}

bool ArrayController::fetch()
{
    if (!m_context || m_entityName.isEmpty())
        return false;
    FetchRequest request;
    request.entityName = m_entityName;
    request.predicate = m_fetchPredicate;
    const auto found = performFetch(request);
    QVariantList content;
    if (found) {
        content.reserve(found->size());
        for (ManagedObject* o : *found)
            content.append(wrap(o));
    }
    setContentList(content);
    return found.has_value();
}

void ArrayController::setFilterPredicate(const Predicate& predicate)
{
    m_filterPredicate = predicate;
    prepareFilter();
    emit keyChanged(QStringLiteral("filterPredicate"));
    emit keyChanged(QStringLiteral("filterQuery"));
    rearrangeObjects();
}

bool ArrayController::setFilterQuery(const QString& query)
{
    if (query.isEmpty()) {
        setFilterPredicate(Predicate());
        return true;
    }
    QString error;
    const Predicate p = Predicate::fromFormat(query, {}, &error);
    if (!p.isValid()) {
        qCWarning(detail::lcControllers).noquote() << "filter query not used:" << error;
        return false;
    }
    setFilterPredicate(p);
    return true;
}

void ArrayController::setSortDescriptors(const QList<SortDescriptor>& descriptors)
{
    m_sortDescriptors = descriptors;
    emit keyChanged(QStringLiteral("sortDescriptors"));
    rearrangeObjects();
}

void ArrayController::prepareFilter()
{
    const EntityDescription* entity =
        m_context && !m_entityName.isEmpty() ? m_context->model().entity(m_entityName) : nullptr;
    m_filterEvaluator = PredicateEvaluator(m_filterPredicate, entity);
}

bool ArrayController::matchesFilter(const QVariant& item) const
{
    return m_filterEvaluator.evaluate(item);
}

void ArrayController::rearrangeObjects()
{
    QVariantList arranged;
    arranged.reserve(m_content.size());
    for (const QVariant& item : m_content)
        if (matchesFilter(item))
            arranged.append(item);
    SortDescriptor::sort(arranged, m_sortDescriptors);
    m_arranged = arranged;
    const int first = m_selected.isEmpty() ? 0 : std::max(0, selectionIndex());
    emitArranged();
    setSelection(m_preservesSelection ? stillArranged(m_selected) : QVariantList(), first);
}

QVariantList ArrayController::stillArranged(const QVariantList& items) const
{
    // A few selected items against many arranged ones: the set is made of the few.
    if (items.isEmpty())
        return {};
    const Membership wanted(items);
    QVariantList present;
    for (const QVariant& a : m_arranged)
        if (wanted.contains(a))
            present.append(a);
    const Membership arranged(present);
    QVariantList kept;
    for (const QVariant& i : items)
        if (arranged.contains(i))
            kept.append(i);
    return kept;
}

int ArrayController::sortedPosition(const QVariant& item) const
{
    if (m_sortDescriptors.isEmpty())
        return int(m_arranged.size());
    auto less = [&](const QVariant& a, const QVariant& b) {
        for (const SortDescriptor& d : m_sortDescriptors)
            if (const int c = d.compareObjects(a, b))
                return c < 0;
        return false;
    };
    const auto it = std::upper_bound(m_arranged.cbegin(), m_arranged.cend(), item, less);
    return int(it - m_arranged.cbegin());
}

int ArrayController::arrangedIndexOf(const QVariant& item) const
{
    for (qsizetype i = 0; i < m_arranged.size(); ++i)
        if (isSameItem(m_arranged.at(i), item))
            return int(i);
    return -1;
}

QList<int> ArrayController::selectionIndexes() const
{
    QList<int> out;
    if (m_selected.isEmpty())
        return out;
    const Membership selected(m_selected);
    for (qsizetype i = 0; i < m_arranged.size(); ++i)
        if (selected.contains(m_arranged.at(i)))
            out.append(int(i));
    return out;
}

int ArrayController::selectionIndex() const
{
    if (m_selected.isEmpty())
        return -1;
    const QList<int> indexes = selectionIndexes();
    return indexes.isEmpty() ? -1 : indexes.first();
}

void ArrayController::setSelection(const QVariantList& selected, int fallbackIndex)
{
    QVariantList s = selected;
    if (s.isEmpty() && fallbackIndex >= 0 && m_avoidsEmptySelection && !m_arranged.isEmpty())
        s.append(m_arranged.at(std::clamp(fallbackIndex, 0, int(m_arranged.size()) - 1)));
    if (s.size() == m_selected.size()) {
        bool same = true;
        for (qsizetype i = 0; same && i < s.size(); ++i)
            same = isSameItem(s.at(i), m_selected.at(i));
        if (same)
            return;
    }
    m_selected = s;
    emitSelection();
}

bool ArrayController::setSelectionIndexes(const QList<int>& indexes)
{
    QList<int> sorted = indexes;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    QVariantList items;
    for (int i : sorted) {
        if (i < 0 || i >= m_arranged.size())
            return false;
        items.append(m_arranged.at(i));
    }
    setSelection(items);
    return true;
}

bool ArrayController::setSelectionIndex(int index)
{
    return setSelectionIndexes(index < 0 ? QList<int>() : QList<int>{index});
}

bool ArrayController::setSelectedObjects(const QVariantList& objects)
{
    const Membership wanted(objects);
    QVariantList items;
    for (const QVariant& a : m_arranged)
        if (wanted.contains(a))
            items.append(a);
    setSelection(items);
    return items.size() == objects.size();
}

void ArrayController::selectNext()
{
    const int at = selectionIndex();
    if (m_arranged.isEmpty() || at + 1 >= m_arranged.size())
        return;
    setSelectionIndex(at + 1);
}

void ArrayController::selectPrevious()
{
    const int at = selectionIndex();
    if (at <= 0)
        return;
    setSelectionIndex(at - 1);
}

void ArrayController::emitArranged()
{
    emit arrangedObjectsChanged();
    emit keyChanged(QStringLiteral("arrangedObjects"));
}

void ArrayController::emitSelection()
{
    emit selectionChanged();
    emit keyChanged(QStringLiteral("selection"));
    emit keyChanged(QStringLiteral("selectedObjects"));
    emit keyChanged(QStringLiteral("selectionIndexes"));
    emit keyChanged(QStringLiteral("selectionIndex"));
    emit keyChanged(QStringLiteral("canRemove"));
}

void ArrayController::removeItems(const QVariantList& items)
{
    const Membership gone(items);
    if (gone.isEmpty())
        return;
    int lowest = -1;
    const QList<int> selectedIndexes = selectionIndexes();
    for (int i : selectedIndexes)
        if (gone.contains(m_arranged.at(i))) {
            lowest = i;
            break;
        }
    m_content.removeIf([&](const QVariant& v) { return gone.contains(v); });
    m_arranged.removeIf([&](const QVariant& v) { return gone.contains(v); });
    for (const QVariant& v : items)
        if (const QObject* o = objectInValue(v))
            m_contentObjects.remove(o);
    QVariantList kept = m_selected;
    kept.removeIf([&](const QVariant& v) { return gone.contains(v); });
    emit keyChanged(QStringLiteral("content"));
    emitArranged();
    setSelection(kept, kept.isEmpty() ? lowest : -1);
}

void ArrayController::contextChanged(const QList<ManagedObject*>& inserted,
                                     const QList<ManagedObject*>& updated,
                                     const QList<ManagedObject*>& deleted)
{
    if (!m_context || m_entityName.isEmpty())
        return;
    auto ours = [&](ManagedObject* o) { return o->entityName() == m_entityName; };
    auto wanted = [&](ManagedObject* o) { return o->context() && m_fetchPredicate.evaluate(wrap(o)); };
    QVariantList removed, added;
    QList<ManagedObject*> changed;
    for (ManagedObject* o : deleted)
        if (m_contentObjects.contains(o))
            removed.append(wrap(o));
    for (ManagedObject* o : inserted)
        if (ours(o) && !m_contentObjects.contains(o) && wanted(o))
            added.append(wrap(o));
    for (ManagedObject* o : updated) {
        if (!ours(o))
            continue;
        const bool in = m_contentObjects.contains(o);
        const bool match = wanted(o);
        if (in && !match)
            removed.append(wrap(o));
        else if (!in && match)
            added.append(wrap(o));
        else if (in)
            changed.append(o);
    }
    if (removed.isEmpty() && added.isEmpty() && changed.isEmpty())
        return;

    if (!removed.isEmpty())
        removeItems(removed);
    bool structural = false;
    bool full = changed.size() > 64;
    for (const QVariant& a : added) {
        m_content.append(a);
        m_contentObjects.insert(objectInValue(a));
        if (matchesFilter(a)) {
            m_arranged.insert(sortedPosition(a), a);
            structural = true;
        }
    }
    QList<int> updatedIndexes;
    for (int i = 0; !full && i < changed.size(); ++i) {
        const QVariant item = wrap(changed.at(i));
        const int at = arrangedIndexOf(item);
        const bool match = matchesFilter(item);
        if (at < 0 && match) {
            if (m_sortDescriptors.isEmpty()) {
                full = true; // its place follows the content order
            } else {
                m_arranged.insert(sortedPosition(item), item);
                structural = true;
            }
        } else if (at >= 0 && !match) {
            m_arranged.removeAt(at);
            structural = true;
        } else if (at >= 0) {
            if (!m_sortDescriptors.isEmpty()) {
                m_arranged.removeAt(at);
                const int to = sortedPosition(item);
                m_arranged.insert(to, item);
                if (to != at) {
                    structural = true;
                    continue;
                }
            }
            updatedIndexes.append(at);
        }
    }
    if (!added.isEmpty())
        emit keyChanged(QStringLiteral("content"));
    if (full) {
        rearrangeObjects();
        return;
    }
    if (structural) {
        emitArranged();
        setSelection(stillArranged(m_selected), 0);
    } else if (!updatedIndexes.isEmpty()) {
        emit arrangedObjectsUpdated(updatedIndexes);
    }
}

QVariant ArrayController::newObject()
{
    if (m_context && !m_entityName.isEmpty()) {
        ManagedObject* o = m_context->insertNewObject(m_entityName);
        return o ? wrap(o) : QVariant();
    }
    return m_factory ? m_factory() : QVariant(QVariantMap());
}

bool ArrayController::canAdd() const
{
    return m_context ? !m_entityName.isEmpty() : true;
}

void ArrayController::clearFilterForInsertion()
{
    // A new object shows even when the filter would hide it.
    if (m_clearsFilterOnInsert && m_filterPredicate.isValid()) {
        m_filterPredicate = Predicate();
        prepareFilter();
        emit keyChanged(QStringLiteral("filterPredicate"));
        rearrangeObjects();
    }
}

void ArrayController::add()
{
    const QVariant object = newObject();
    if (isNil(object))
        return;
    clearFilterForInsertion();
    addObject(object);
    if (m_selectsInserted)
        setSelection({object});
}

void ArrayController::insert()
{
    const int at = selectionIndex();
    const QVariant object = newObject();
    if (isNil(object))
        return;
    clearFilterForInsertion();
    insertObjectAtArrangedObjectIndex(object, at < 0 ? arrangedCount() : at);
}

void ArrayController::insertObjectAtArrangedObjectIndex(const QVariant& object, int index)
{
    index = std::clamp(index, 0, arrangedCount());
    qsizetype contentIndex = m_content.size();
    if (index < m_arranged.size())
        for (qsizetype i = 0; i < m_content.size(); ++i)
            if (isSameItem(m_content.at(i), m_arranged.at(index))) {
                contentIndex = i;
                break;
            }
    m_content.insert(contentIndex, object);
    if (const QObject* o = objectInValue(object))
        m_contentObjects.insert(o);
    m_arranged.insert(index, object);
    emit keyChanged(QStringLiteral("content"));
    emitArranged();
    if (m_selectsInserted)
        setSelection({object});
}

void ArrayController::addObject(const QVariant& object)
{
    addObjects({object});
}

void ArrayController::addObjects(const QVariantList& objects)
{
    for (const QVariant& object : objects) {
        m_content.append(object);
        if (const QObject* o = objectInValue(object))
            m_contentObjects.insert(o);
        if (matchesFilter(object))
            m_arranged.insert(sortedPosition(object), object);
    }
    emit keyChanged(QStringLiteral("content"));
    emitArranged();
}

void ArrayController::remove()
{
    removeObjects(m_selected);
}

void ArrayController::removeObjects(const QVariantList& list)
{
    const QVariantList objects = list; // the list may be the selection, which changes below
    if (objects.isEmpty())
        return;
    removeItems(objects);
    if (m_context)
        for (const QVariant& v : objects)
            if (auto* o = qobject_cast<ManagedObject*>(const_cast<QObject*>(objectInValue(v))))
                m_context->deleteObject(o);
}

void ArrayController::removeObjectAtArrangedObjectIndex(int index)
{
    if (index >= 0 && index < m_arranged.size())
        removeObjects({m_arranged.at(index)});
}

bool ArrayController::setValueForKeyPathOfArrangedObject(int index, const QString& keyPath,
                                                         const QVariant& value)
{
    if (index < 0 || index >= m_arranged.size())
        return false;
    const QVariant item = m_arranged.at(index);
    if (objectInValue(item)) {
        const int dot = int(keyPath.lastIndexOf(u'.'));
        const QVariant target = dot < 0 ? item : valueForKeyPath(item, keyPath.left(dot));
        KeyValueObject* kvo = keyValueObject(target);
        if (!kvo || !kvo->setValueForKey(keyPath.mid(dot + 1), value))
            return false;
    } else if (isMap(item) && !keyPath.contains(u'.')) {
        QVariantMap map = item.toMap();
        if (isNil(value))
            map.remove(keyPath);
        else
            map.insert(keyPath, value);
        for (qsizetype i = 0; i < m_content.size(); ++i)
            if (isEqual(m_content.at(i), item)) {
                m_content[i] = map;
                break;
            }
        for (QVariant& s : m_selected)
            if (isEqual(s, item))
                s = map;
        m_arranged[index] = map;
    } else {
        return false;
    }
    emit arrangedObjectsUpdated({index});
    return true;
}

QVariant ArrayController::valueForKey(const QString& key) const
{
    if (key == QLatin1StringView("arrangedObjects"))
        return m_arranged;
    if (key == QLatin1StringView("content"))
        return m_content;
    if (key == QLatin1StringView("selectedObjects"))
        return m_selected;
    if (key == QLatin1StringView("selection"))
        return selection();
    if (key == QLatin1StringView("selectionIndexes")) {
        QVariantList out;
        for (int i : selectionIndexes())
            out.append(i);
        return out;
    }
    if (key == QLatin1StringView("selectionIndex"))
        return selectionIndex();
    if (key == QLatin1StringView("filterPredicate"))
        return m_filterPredicate.isValid() ? QVariant::fromValue(m_filterPredicate) : QVariant();
    if (key == QLatin1StringView("filterQuery"))
        return m_filterPredicate.isValid() ? QVariant(m_filterPredicate.predicateFormat()) : QVariant();
    if (key == QLatin1StringView("fetchPredicate"))
        return m_fetchPredicate.isValid() ? QVariant::fromValue(m_fetchPredicate) : QVariant();
    if (key == QLatin1StringView("sortDescriptors"))
        return SortDescriptor::toValue(m_sortDescriptors);
    if (key == QLatin1StringView("entityName"))
        return m_entityName.isEmpty() ? QVariant() : QVariant(m_entityName);
    if (key == QLatin1StringView("canAdd") || key == QLatin1StringView("canInsert"))
        return canAdd();
    if (key == QLatin1StringView("canRemove"))
        return canRemove();
    return {};
}

namespace {

// A predicate value: a predicate, a format text without arguments, or nil for none.
std::optional<Predicate> predicateFrom(const QVariant& v)
{
    if (isNilOrNull(v))
        return Predicate();
    if (v.metaType() == QMetaType::fromType<Predicate>())
        return v.value<Predicate>();
    if (isString(v)) {
        const Predicate p = Predicate::fromFormat(v.toString());
        if (p.isValid())
            return p;
    }
    return std::nullopt;
}

} // namespace

bool ArrayController::setValueForKey(const QString& key, const QVariant& value)
{
    if (key == QLatin1StringView("content")) {
        setContent(value.toList());
        return true;
    }
    if (key == QLatin1StringView("filterPredicate") || key == QLatin1StringView("fetchPredicate")) {
        const auto p = predicateFrom(value);
        if (!p)
            return false;
        if (key == QLatin1StringView("filterPredicate"))
            setFilterPredicate(*p);
        else
            setFetchPredicate(*p);
        return true;
    }
    if (key == QLatin1StringView("filterQuery")) {
        if (!isNilOrNull(value) && !isString(value))
            return false;
        return setFilterQuery(isString(value) ? value.toString() : QString());
    }
    if (key == QLatin1StringView("sortDescriptors")) {
        setSortDescriptors(SortDescriptor::listFromValue(value));
        return true;
    }
    if (key == QLatin1StringView("selectionIndexes")) {
        QList<int> indexes;
        for (const QVariant& i : value.toList())
            indexes.append(int(integerValue(i)));
        return setSelectionIndexes(indexes);
    }
    if (key == QLatin1StringView("selectionIndex"))
        return setSelectionIndex(isNil(value) ? -1 : int(integerValue(value)));
    if (key == QLatin1StringView("selectedObjects"))
        return setSelectedObjects(value.toList());
    if (key == QLatin1StringView("entityName")) {
        setEntityName(value.toString());
        return true;
    }
    return false;
}

} // namespace platform
