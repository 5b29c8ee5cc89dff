#include "Stroven/foundation/MyArray.h"

#include "Stroven/foundation/Json_p.h"
#include "Stroven/foundation/Collections_p.h"
#include "Stroven/foundation/NSMutableArray_ext.h"
#include "platform/values/Values.h"

#include <algorithm>

namespace stroven::MyArray {

using detail::indexOfObject;

QVariantList arrayWithSet(const QVariant& set)
{
    return detail::elementsOf(set);
}

QVariantList arrayByRemovingObject(const QVariantList& self, const QVariant& object)
{
    QVariantList out;
    for (const QVariant& e : self)
        if (!platform::isEqual(e, object))
            out.append(e);
    return out;
}

QVariantList arrayWithUniqueValues(const QVariantList& self)
{
    QVariantList out;
    for (const QVariant& e : self)
        if (indexOfObject(out, e) < 0)
            out.append(e);
    return out;
}

QVariantList arrayWithUniqueValuesForKey(const QVariantList& self, const QString& key)
{
    QVariantList out;
    QVariantList seen;
    for (const QVariant& e : self) {
        const QVariant value = platform::valueForKey(e, key);
        if (platform::isNil(value)) {
            out.append(e);
            continue;
        }
        if (indexOfObject(seen, value) >= 0)
            continue;
        seen.append(value);
        out.append(e);
    }
    return out;
}

QVariantList sortedArrayUsingKeyAscending(const QVariantList& self, const QString& key, bool ascending)
{
    struct Item
    {
        QVariant value;
        QVariant element;
    };
    QList<Item> items;
    items.reserve(self.size());
    for (const QVariant& e : self)
        items.append({platform::valueForKeyPath(e, key), e});
    std::stable_sort(items.begin(), items.end(), [ascending](const Item& a, const Item& b) {
        const int c = platform::compare(a.value, b.value);
        return ascending ? c < 0 : c > 0;
    });
    QVariantList out;
    out.reserve(items.size());
    for (const Item& i : items)
        out.append(i.element);
    return out;
}

QVariantList reversedArray(const QVariantList& self)
{
    QVariantList out(self.crbegin(), self.crend());
    return out;
}

QVariantList objectsNotInCommonToArray(const QVariantList& self, const QVariantList& other)
{
    QVariantList out;
    for (const QVariant& e : self)
        if (indexOfObject(other, e) < 0)
            out.append(e);
    for (const QVariant& e : other)
        if (indexOfObject(self, e) < 0)
            out.append(e);
    return out;
}

QVariantList objectsCommonToArray(const QVariantList& self, const QVariantList& other)
{
    QVariantList out;
    for (const QVariant& e : self)
        if (indexOfObject(other, e) >= 0)
            NSMutableArray_ext::mergeObject(out, e);
    for (const QVariant& e : other)
        if (indexOfObject(self, e) >= 0)
            NSMutableArray_ext::mergeObject(out, e);
    return out;
}

qint64 countObjectsCommonToArray(const QVariantList& self, const QVariantList& other)
{
    qint64 n = 0;
    for (const QVariant& e : other)
        if (indexOfObject(self, e) >= 0)
            ++n;
    return n;
}

QVariant get(const QVariantList& self, const QString& keyPath)
{
    const QVariant value = platform::valueForKeyPath(QVariant(self), keyPath);
    if (platform::isNilOrNull(value))
        return {};
    if (!platform::isList(value))
        return value;
    const QVariantList list = value.toList();
    if (list.isEmpty())
        return {};
    QVariantList out;
    for (const QVariant& e : list)
        if (!platform::isNullObject(e))
            out.append(e);
    return out;
}

QVariant firstObject(const QVariantList& self)
{
    return self.isEmpty() ? QVariant() : self.first();
}

QVariantList topObjects(const QVariantList& self, qint64 n)
{
    if (n < 0)
        return {};
    if (n + 1 >= self.size())
        return self;
    return self.mid(0, qsizetype(n + 1));
}

bool containsAllObjectIn(const QVariantList& self, const QVariant& collection)
{
    if (platform::isNil(collection))
        return false;
    const QVariantList elements = detail::elementsOf(collection);
    return countObjectsCommonToArray(self, elements) == elements.size();
}

bool containsAnyObjectIn(const QVariantList& self, const QVariant& collection)
{
    return !platform::isNil(collection) &&
           countObjectsCommonToArray(self, detail::elementsOf(collection)) > 0;
}

namespace {

QVariantList filtered(const QVariantList& self, const platform::Predicate& predicate)
{
    QVariantList out;
    if (predicate.isNull())
        return out;
    for (const QVariant& e : self)
        if (predicate.evaluate(e))
            out.append(e);
    return out;
}

} // namespace

bool containsObjectMatching(const QVariantList& self, const PredicateArgument& predicate)
{
    return !platform::isNil(firstObjectMatching(self, predicate));
}

QVariant firstObjectMatching(const QVariantList& self, const PredicateArgument& predicate)
{
    const platform::Predicate p = predicate.predicate();
    if (p.isNull())
        return {};
    for (const QVariant& e : self)
        if (p.evaluate(e))
            return e;
    return {};
}

QVariantList valueForKeyMatching(const QVariantList& self, const QString& key,
                                 const PredicateArgument& predicate)
{
    return platform::valueForKey(QVariant(filtered(self, predicate.predicate())), key).toList();
}

QVariant objectsMatching(const QVariantList& self, const PredicateArgument& predicate)
{
    const QVariantList matches = filtered(self, predicate.predicate());
    return matches.isEmpty() ? QVariant() : QVariant(matches);
}

QString join(const QVariantList& self, const QString& separator)
{
    QString out;
    for (qsizetype i = 0; i < self.size(); ++i) {
        if (i)
            out += separator;
        out += platform::description(self.at(i));
    }
    return out;
}

QString JSONString(const QVariantList& self)
{
    return detail::jsonText(self);
}

QVariant arrayWithJSONData(const QByteArray& data)
{
    return detail::jsonValue(data);
}

QVariant arrayWithJSONDataError(const QByteArray& data, QString* error)
{
    return detail::jsonValue(data, error);
}

} // namespace stroven::MyArray
