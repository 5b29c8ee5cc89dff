#pragma once
// An order on one key path: ascending or not, values compared as values compare (platform::compare:
// numbers by value, strings by code units, dates by time, nil first) or, for texts, without regard to
// case. Sorting with a list of descriptors is stable.

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <vector>

namespace platform {

class SortDescriptor
{
public:
    enum class Comparison { Default, CaseInsensitive };

    SortDescriptor() = default;
    SortDescriptor(const QString& keyPath, bool ascending = true,
                   Comparison comparison = Comparison::Default);

    QString key() const { return m_key; }
    bool ascending() const { return m_ascending; }
    Comparison comparison() const { return m_comparison; }
    SortDescriptor reversed() const { return SortDescriptor(m_key, !m_ascending, m_comparison); }
    bool isValid() const { return !m_key.isEmpty(); }

    // -1, 0 or 1 in this descriptor's order.
    int compareValues(const QVariant& a, const QVariant& b) const;
    int compareObjects(const QVariant& a, const QVariant& b) const;

    bool operator==(const SortDescriptor& o) const
    {
        return m_key == o.m_key && m_ascending == o.m_ascending && m_comparison == o.m_comparison;
    }
    bool operator!=(const SortDescriptor& o) const { return !(*this == o); }

    // {"key", "ascending", "comparison"}, the archived form.
    QVariantMap toMap() const;
    static SortDescriptor fromMap(const QVariantMap& map);

    // The order a value stands for: a descriptor, a list of descriptors, or a key name (ascending).
    // Anything else gives no order.
    static QList<SortDescriptor> listFromValue(const QVariant& value);
    static QVariant toValue(const QList<SortDescriptor>& descriptors);

    // A stable order of count items; each item's value for a descriptor is asked once.
    static std::vector<int>
    sortedOrder(int count, const QList<SortDescriptor>& descriptors,
                const std::function<QVariant(int item, const SortDescriptor&)>& valueOf);
    static void sort(QVariantList& objects, const QList<SortDescriptor>& descriptors);

private:
    QString m_key;
    bool m_ascending = true;
    Comparison m_comparison = Comparison::Default;
};

} // namespace platform

Q_DECLARE_METATYPE(platform::SortDescriptor)
