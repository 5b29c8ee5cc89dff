#include "Stroven/foundation/NSMutableDictionary_ext.h"

#include "platform/values/Values.h"

#include <QStringList>

#include <limits>

namespace stroven::NSMutableDictionary_ext {

void mergeObjectsFromDictionary(QVariantMap& self, const QVariantMap& other)
{
    for (auto it = other.cbegin(); it != other.cend(); ++it)
        self.insert(it.key(), it.value());
}

namespace {

void setKey(QVariantMap& map, const QString& key, const QVariant& value)
{
    if (platform::isNil(value))
        map.remove(key);
    else
        map.insert(key, value);
}

// A step "name[digits]...": the index of the last "[digits]" in it, -1 when the step has none.
qint64 bracketIndex(const QString& step)
{
    for (qsizetype close = step.lastIndexOf(u']'); close > 0; close = step.lastIndexOf(u']', close - 1)) {
        qsizetype open = close - 1;
        while (open >= 0 && step.at(open).isDigit() && step.at(open).unicode() < 128)
            --open;
        if (open >= 0 && open < close - 1 && step.at(open) == u'[') {
            bool ok = false;
            const qint64 index = step.mid(open + 1, close - open - 1).toLongLong(&ok);
            return ok ? index : std::numeric_limits<qint64>::max();
        }
    }
    return -1;
}

// Takes the value out of its slot so the nested container is changed without a copy.
QVariant takeValue(QVariantMap& map, const QString& key)
{
    auto it = map.find(key);
    if (it == map.end())
        return {};
    QVariant v = std::move(it.value());
    it.value() = QVariant();
    return v;
}

QVariantMap toMap(const QVariant& v)
{
    return platform::isMap(v) ? v.toMap() : QVariantMap();
}

void setPath(QVariantMap& current, const QStringList& parts, qsizetype at, const QVariant& value)
{
    if (at == parts.size() - 1) {
        setKey(current, parts.at(at), value);
        return;
    }
    const QString& step = parts.at(at);
    const qint64 index = bracketIndex(step);
    if (index < 0) {
        QVariantMap child = toMap(takeValue(current, step));
        setPath(child, parts, at + 1, value);
        current.insert(step, child);
        return;
    }
    const QString name = step.left(step.indexOf(u'['));
    const QVariant existing = takeValue(current, name);
    QVariantList list = platform::isList(existing) ? existing.toList() : QVariantList();
    if (index < list.size()) {
        QVariantMap child = toMap(list.at(qsizetype(index)));
        list[qsizetype(index)] = QVariant();
        setPath(child, parts, at + 1, value);
        list[qsizetype(index)] = child;
    } else {
        QVariantMap child;
        setPath(child, parts, at + 1, value);
        list.append(child);
    }
    current.insert(name, list);
}

} // namespace

void setTo(QVariantMap& self, const QString& keyPath, const QVariant& value)
{
    if (!keyPath.contains(u'.')) {
        setKey(self, keyPath, value);
        return;
    }
    setPath(self, keyPath.split(u'.'), 0, value);
}

} // namespace stroven::NSMutableDictionary_ext
