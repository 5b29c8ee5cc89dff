#pragma once
// A plain name and value, readable by key path (keys "name" and "value"). Reads and writes are atomic.

#include "platform/values/Values.h"

#include <QMutex>
#include <QObject>
#include <QVariant>

namespace stroven {

class MYNameValuePair : public QObject, public platform::KeyValueObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant name READ name WRITE setName)
    Q_PROPERTY(QVariant value READ value WRITE setValue)
public:
    MYNameValuePair(const QVariant& name, const QVariant& value, QObject* parent = nullptr);
    static MYNameValuePair* pairNameWithValue(const QVariant& name, const QVariant& value,
                                              QObject* parent = nullptr);

    QVariant name() const;
    void setName(const QVariant& name);
    QVariant value() const;
    void setValue(const QVariant& value);

    QVariant valueForKey(const QString& key) const override;
    bool setValueForKey(const QString& key, const QVariant& value) override;

signals:
    void keyChanged(const QString& key);

private:
    mutable QMutex m_mutex;
    QVariant m_name;
    QVariant m_value;
};

} // namespace stroven
