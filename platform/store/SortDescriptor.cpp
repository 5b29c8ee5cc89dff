#include "platform/store/SortDescriptor.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObject.h"
#include "platform/values/Values.h"

#include <algorithm>

namespace platform {

SortDescriptor::SortDescriptor(const QString& keyPath, bool ascending, Comparison comparison)
    : m_key(keyPath), m_ascending(ascending), m_comparison(comparison)
{
}

int SortDescriptor::compareValues(const QVariant& a, const QVariant& b) const
{
    int c = 0;
    if (m_comparison == Comparison::CaseInsensitive && isString(a) && isString(b)) {
        c = QString::compare(a.toString(), b.toString(), Qt::CaseInsensitive);
        c = c < 0 ? -1 : (c > 0 ? 1 : 0);
    } else {
        // The null object sorts with nil.
        c = compare(isNullObject(a) ? QVariant() : a, isNullObject(b) ? QVariant() : b);
    }
    return m_ascending ? c : -c;
}

int SortDescriptor::compareObjects(const QVariant& a, const QVariant& b) const
{
    return compareValues(valueForKeyPath(a, m_key), valueForKeyPath(b, m_key));
}

QVariantMap SortDescriptor::toMap() const
{
    QVariantMap m;
    m.insert(QStringLiteral("key"), m_key);
    m.insert(QStringLiteral("ascending"), m_ascending);
    m.insert(QStringLiteral("comparison"), m_comparison == Comparison::CaseInsensitive
                                               ? QStringLiteral("caseInsensitive")
                                               : QStringLiteral("default"));
    return m;
}

SortDescriptor SortDescriptor::fromMap(const QVariantMap& map)
{
    const QVariant asc = map.value(QStringLiteral("ascending"));
    return SortDescriptor(map.value(QStringLiteral("key")).toString(), isNil(asc) || boolValue(asc),
                          map.value(QStringLiteral("comparison")).toString() ==
                                  QStringLiteral("caseInsensitive")
                              ? Comparison::CaseInsensitive
                              : Comparison::Default);
}

QList<SortDescriptor> SortDescriptor::listFromValue(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<SortDescriptor>())
        return {value.value<SortDescriptor>()};
    if (value.metaType() == QMetaType::fromType<QList<SortDescriptor>>())
        return value.value<QList<SortDescriptor>>();
    if (isString(value) && !value.toString().isEmpty())
        return {SortDescriptor(value.toString())};
    if (isList(value)) {
        QList<SortDescriptor> out;
        for (const QVariant& e : value.toList()) {
            if (e.metaType() != QMetaType::fromType<SortDescriptor>())
                return {};
            out.append(e.value<SortDescriptor>());
        }
        return out;
    }
    return {};
}

QVariant SortDescriptor::toValue(const QList<SortDescriptor>& descriptors)
{
    QVariantList out;
    for (const SortDescriptor& d : descriptors)
        out.append(QVariant::fromValue(d));
    return out;
}

namespace {

// A column of sort keys that are all dates, or all whole numbers, each possibly nil: compared as 64-bit
// numbers with nil first, as platform::compare orders them, without unpacking values at every step.
struct IntegerColumn
{
    std::vector<qint64> values;
    std::vector<bool> nils;

    static bool make(const std::vector<QVariant>& keys, size_t stride, size_t offset, size_t count,
                     IntegerColumn* out)
    {
        bool dates = false, numbers = false;
        for (size_t i = 0; i < count; ++i) {
            const QVariant& v = keys[i * stride + offset];
            if (isNilOrNull(v))
                continue;
            if (isDate(v))
                dates = true;
            else if (isNumber(v) && v.metaType().id() != QMetaType::Double &&
                     v.metaType().id() != QMetaType::Float)
                numbers = true;
            else
                return false;
            if (dates && numbers)
                return false;
        }
        out->values.resize(count);
        out->nils.resize(count);
        for (size_t i = 0; i < count; ++i) {
            const QVariant& v = keys[i * stride + offset];
            const bool nil = isNilOrNull(v);
            out->nils[i] = nil;
            out->values[i] = nil ? 0 : (dates ? v.toDateTime().toMSecsSinceEpoch() : v.toLongLong());
        }
        return true;
    }
    int compare(size_t a, size_t b) const
    {
        if (nils[a] || nils[b])
            return nils[a] == nils[b] ? 0 : (nils[a] ? -1 : 1);
        return values[a] < values[b] ? -1 : (values[a] > values[b] ? 1 : 0);
    }
};

// The values of one key of many items; a stored attribute is read from the object's slot.
class KeyReader
{
public:
    explicit KeyReader(const QString& key) : m_key(key), m_plain(!key.contains(u'.')) {}
    QVariant operator()(const QVariant& item)
    {
        if (m_plain)
            if (const auto* o = qobject_cast<const ManagedObject*>(objectInValue(item))) {
                if (!o->isOfEntity(m_entity)) {
                    m_entity = &o->entity();
                    m_slot = m_entity->slotOf(m_key);
                }
                if (m_slot >= 0)
                    return o->primitiveSlot(m_slot);
            }
        return valueForKeyPath(item, m_key);
    }

private:
    QString m_key;
    bool m_plain;
    const EntityDescription* m_entity = nullptr;
    int m_slot = -1;
};

// A stable order of count items by their keys (count rows of one value per descriptor).
std::vector<int> orderByKeys(int count, const QList<SortDescriptor>& descriptors,
                             const std::vector<QVariant>& keys)
{
    std::vector<int> order(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    const qsizetype n = descriptors.size();
    if (n == 0 || count < 2)
        return order;
    std::vector<IntegerColumn> columns(static_cast<size_t>(n));
    std::vector<bool> integral(static_cast<size_t>(n));
    for (qsizetype d = 0; d < n; ++d)
        integral[size_t(d)] =
            IntegerColumn::make(keys, size_t(n), size_t(d), size_t(count), &columns[size_t(d)]);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (qsizetype d = 0; d < n; ++d) {
            const SortDescriptor& descriptor = descriptors.at(d);
            int c = 0;
            if (integral[size_t(d)]) {
                c = columns[size_t(d)].compare(size_t(a), size_t(b));
                c = descriptor.ascending() ? c : -c;
            } else {
                c = descriptor.compareValues(keys[size_t(a) * size_t(n) + size_t(d)],
                                             keys[size_t(b) * size_t(n) + size_t(d)]);
            }
            if (c)
                return c < 0;
        }
        return false;
    });
    return order;
}

} // namespace

std::vector<int>
SortDescriptor::sortedOrder(int count, const QList<SortDescriptor>& descriptors,
                            const std::function<QVariant(int, const SortDescriptor&)>& valueOf)
{
    const qsizetype n = descriptors.size();
    std::vector<QVariant> keys;
    if (n > 0 && count > 1) {
        keys.resize(size_t(count) * size_t(n));
        for (int i = 0; i < count; ++i)
            for (qsizetype d = 0; d < n; ++d)
                keys[size_t(i) * size_t(n) + size_t(d)] = valueOf(i, descriptors.at(d));
    }
    return orderByKeys(count, descriptors, keys);
}

void SortDescriptor::sort(QVariantList& objects, const QList<SortDescriptor>& descriptors)
{
    const qsizetype n = descriptors.size();
    const int count = int(objects.size());
    if (n == 0 || count < 2)
        return;
    std::vector<QVariant> keys(size_t(count) * size_t(n));
    for (qsizetype d = 0; d < n; ++d) {
        KeyReader read(descriptors.at(d).key());
        for (int i = 0; i < count; ++i)
            keys[size_t(i) * size_t(n) + size_t(d)] = read(objects.at(i));
    }
    const std::vector<int> order = orderByKeys(count, descriptors, keys);
    QVariantList sorted;
    sorted.reserve(objects.size());
    for (int i : order)
        sorted.append(objects.at(i));
    objects = sorted;
}

} // namespace platform
