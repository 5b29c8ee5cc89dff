#include "Stroven/foundation/NSMutableArray_ext.h"

#include "Stroven/foundation/Collections_p.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/Predicate.h"
#include "platform/values/Values.h"

#include <utility>

namespace stroven::NSMutableArray_ext {

using detail::indexOfObject;
using detail::indexOfObjectMatchingKey;

QVariantList arrayWithSet(const QVariant& set)
{
    return detail::elementsOf(set);
}

void addObjectsFromSet(QVariantList& self, const QVariant& collection)
{
    self.append(detail::elementsOf(collection));
}

void addObjectsFromEnumeration(QVariantList& self, const QVariant& enumeration)
{
    self.append(detail::elementsOf(enumeration));
}

QVariant pushObject(QVariantList& self, const QVariant& object)
{
    const QVariant previous = self.isEmpty() ? QVariant() : self.first();
    self.prepend(object);
    return previous;
}

QVariant popObject(QVariantList& self)
{
    return self.isEmpty() ? QVariant() : self.takeLast();
}

QVariant shiftObject(QVariantList& self)
{
    return self.isEmpty() ? QVariant() : self.takeFirst();
}

void removeFirstObject(QVariantList& self)
{
    if (!self.isEmpty())
        self.removeFirst();
}

QVariant addUniqueObject(QVariantList& self, const QVariant& object)
{
    if (platform::isNil(object))
        return {};
    const qsizetype i = indexOfObject(self, object);
    if (i >= 0)
        return self.at(i);
    self.append(object);
    return object;
}

QVariant mergeObject(QVariantList& self, const QVariant& object)
{
    if (platform::isNil(object))
        return {};
    const qsizetype i = indexOfObject(self, object);
    if (i < 0) {
        self.append(object);
        return object;
    }
    const QVariant replaced = self.at(i);
    self[i] = object;
    return replaced;
}

namespace {

bool hasKeyValue(const QVariant& object, const QString& key)
{
    return !platform::isNil(object) && !key.isEmpty() && !platform::isNil(platform::valueForKey(object, key));
}

} // namespace

QVariant addUniqueObjectMatchingKey(QVariantList& self, const QVariant& object, const QString& key)
{
    if (!hasKeyValue(object, key))
        return {};
    const qsizetype i = indexOfObjectMatchingKey(self, object, key);
    if (i >= 0)
        return detail::isSameObject(self.at(i), object) ? QVariant() : self.at(i);
    self.append(object);
    return object;
}

QVariant mergeObjectMatchingKey(QVariantList& self, const QVariant& object, const QString& key)
{
    if (!hasKeyValue(object, key))
        return {};
    const qsizetype i = indexOfObjectMatchingKey(self, object, key);
    if (i < 0) {
        self.append(object);
        return object;
    }
    self[i] = object;
    return object;
}

QVariant removeObjectMatchingKey(QVariantList& self, const QVariant& object, const QString& key)
{
    if (!hasKeyValue(object, key))
        return {};
    const qsizetype i = indexOfObjectMatchingKey(self, object, key);
    return i < 0 ? QVariant() : self.takeAt(i);
}

bool addUniqueObjectsFromArray(QVariantList& self, const QVariant& collection)
{
    if (platform::isNil(collection))
        return false;
    bool added = false;
    for (const QVariant& e : detail::elementsOf(collection)) {
        const qsizetype before = self.size();
        const QVariant answer = addUniqueObject(self, e);
        if (self.size() != before || detail::isSameObject(answer, e))
            added = true;
    }
    return added;
}

bool mergeObjectsFromArray(QVariantList& self, const QVariant& collection)
{
    if (platform::isNil(collection))
        return false;
    const QVariantList elements = detail::elementsOf(collection);
    for (const QVariant& e : elements)
        mergeObject(self, e);
    return !elements.isEmpty();
}

bool addUniqueObjectsFromArrayMatchingKey(QVariantList& self, const QVariant& collection, const QString& key)
{
    bool added = false;
    for (const QVariant& e : detail::elementsOf(collection)) {
        const qsizetype before = self.size();
        addUniqueObjectMatchingKey(self, e, key);
        added = added || self.size() != before;
    }
    return added;
}

bool mergeObjectsFromArrayMatchingKey(QVariantList& self, const QVariant& collection, const QString& key)
{
    bool any = false;
    for (const QVariant& e : detail::elementsOf(collection))
        any = !platform::isNil(mergeObjectMatchingKey(self, e, key)) || any;
    return any;
}

void moveObjectAtIndexToIndex(QVariantList& self, qint64 from, qint64 to)
{
    if (from == to || from < 0 || from >= self.size() || to < 0)
        return;
    const QVariant object = self.takeAt(qsizetype(from));
    if (to < self.size())
        self.insert(qsizetype(to), object);
    else
        self.append(object);
}

quint32 removeObjectsMatching(QVariantList& self, const QString& format)
{
    if (format.isNull())
        return 0;
    const platform::Predicate predicate = platform::Predicate::fromFormat(format);
    if (predicate.isNull())
        return 0;
    QVariantList matches;
    for (const QVariant& e : std::as_const(self))
        if (predicate.evaluate(e))
            matches.append(e);
    self.removeIf([&matches](const QVariant& e) { return indexOfObject(matches, e) >= 0; });
    return quint32(matches.size());
}

QVariant arrayWithContentsOfFile(const QString& path)
{
    if (path.isEmpty())
        return {};
    return platform::plist::read(path);
}

QVariant arrayWithContentsOfURL(const QUrl& url)
{
    if (!url.isLocalFile())
        return {};
    return arrayWithContentsOfFile(url.toLocalFile());
}

} // namespace stroven::NSMutableArray_ext
