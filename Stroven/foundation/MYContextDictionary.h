#pragma once
// A mutable dictionary that other objects can follow: the content of the shared context. Every change
// of a key is announced with keyChanged(key), so every controller showing it (and every binding
// through one) refreshes.

#include "platform/values/Values.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace stroven {

class MYContextDictionary : public QObject, public platform::KeyValueObject
{
    Q_OBJECT
public:
    explicit MYContextDictionary(QObject* parent = nullptr) : QObject(parent) {}

    // nil for a key nobody set.
    QVariant valueForKey(const QString& key) const override { return m_values.value(key); }
    // nil removes the key.
    bool setValueForKey(const QString& key, const QVariant& value) override;
    // A copy of every entry.
    QVariantMap dictionary() const { return m_values; }
    // Every entry of the map, announced one by one.
    void addEntriesFromDictionary(const QVariantMap& entries);

signals:
    void keyChanged(const QString& key);

private:
    QVariantMap m_values;
};

} // namespace stroven
