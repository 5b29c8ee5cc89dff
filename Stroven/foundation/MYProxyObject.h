#pragma once
// A stand-in that interface code places wherever an object is needed: every call made through
// `invoke` goes, by method name, to the proxied object (slots and Q_INVOKABLE methods), which code
// reaches through an instance identifier registered with register_object_instance. The proxy logs
// what it forwards.

#include "platform/values/Values.h"

#include <QByteArrayView>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace stroven {

// Stores the object under the identifier, replacing an earlier one. Registrations are never removed;
// an object that has been destroyed since reads as not registered.
void register_object_instance(const QString& instanceID, QObject* object);

class MYProxyObject : public QObject, public platform::KeyValueObject
{
    Q_OBJECT
public:
    explicit MYProxyObject(QObject* parent = nullptr);

    // Not owned.
    QObject* proxiedObject() const { return m_proxiedObject; }
    void setProxiedObject(QObject* object) { m_proxiedObject = object; }

    // Logs "invoke:<name>"; the proxied object's result, or nil (logged) when there is no proxied
    // object or it has no such method.
    QVariant invoke(QByteArrayView methodName, const QVariantList& arguments = {});

    // Logs "key:<path>". "instanceID" takes the object registered under the identifier as the proxied
    // object; any other path is set on the proxied object.
    bool setValueForKeyPath(const QString& keyPath, const QVariant& value);

    // Reads go to the proxied object, forwarded and logged as a call.
    QVariant valueForKey(const QString& key) const override;
    bool setValueForKey(const QString& key, const QVariant& value) override
    {
        return setValueForKeyPath(key, value);
    }

private:
    QPointer<QObject> m_proxiedObject;
    bool m_dolog = true;
};

namespace detail {

// The object registered under the identifier; nullptr when none is (or it is gone).
QObject* registered_object_instance(const QString& instanceID);

} // namespace detail

} // namespace stroven
