#include "platform/store/SortDescriptor.h"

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

std::vector<int>
SortDescriptor::sortedOrder(int count, const QList<SortDescriptor>& descriptors,
                            const std::function<QVariant(int, const SortDescriptor&)>& valueOf)
{
    std::vector<int> order(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        order[size_t(i)] = i;
    const qsizetype n = descriptors.size();
    if (n == 0 || count < 2)
        return order;
    std::vector<QVariant> keys(size_t(count) * size_t(n));
    for (int i = 0; i < count; ++i)
        for (qsizetype d = 0; d < n; ++d)
            keys[size_t(i) * size_t(n) + size_t(d)] = valueOf(i, descriptors.at(d));
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (qsizetype d = 0; d < n; ++d) {
            const int c = descriptors.at(d).compareValues(keys[size_t(a) * size_t(n) + size_t(d)],
                                                          keys[size_t(b) * size_t(n) + size_t(d)]);
            if (c)
                return c < 0;
        }
        return false;
    });
    return order;
}

void SortDescriptor::sort(QVariantList& objects, const QList<SortDescriptor>& descriptors)
{
    if (descriptors.isEmpty())
        return;
    const std::vector<int> order =
        sortedOrder(int(objects.size()), descriptors,
                    [&](int i, const SortDescriptor& d) { return valueForKeyPath(objects.at(i), d.key()); });
    QVariantList sorted;
    sorted.reserve(objects.size());
    for (int i : order)
        sorted.append(objects.at(i));
    objects = sorted;
}

} // namespace platform
