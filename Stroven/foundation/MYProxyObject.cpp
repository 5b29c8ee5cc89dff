#include "Stroven/foundation/MYProxyObject.h"

#include "Stroven/foundation/Bindings.h"
#include "platform/events/MethodInvoker.h"
#include "platform/format/Format.h"

#include <QHash>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcProxy, "stroven.foundation", QtInfoMsg)
}

namespace stroven {

namespace {

// Written on the main thread only.
QHash<QString, QPointer<QObject>>& instances()
{
    static auto* registry = new QHash<QString, QPointer<QObject>>; // never freed
    return *registry;
}

void log(const QString& text)
{
    qCInfo(lcProxy).noquote() << text;
}

void warn(const QString& text)
{
    qCWarning(lcProxy).noquote() << text;
}

} // namespace

void register_object_instance(const QString& instanceID, QObject* object)
{
    instances().insert(instanceID, object);
}

namespace detail {

QObject* registered_object_instance(const QString& instanceID)
{
    return instances().value(instanceID).data();
}

} // namespace detail

MYProxyObject::MYProxyObject(QObject* parent) : QObject(parent) {}

QVariant MYProxyObject::invoke(QByteArrayView methodName, const QVariantList& arguments)
{
    const QString name = QString::fromUtf8(methodName.data(), methodName.size());
    if (m_dolog)
        log(platform::formatv(QStringLiteral("invoke:%@"), name));
    if (!m_proxiedObject) {
        warn(QStringLiteral("Warning: proxiedObject is nil!"));
        return {};
    }
    QVariant result;
    if (platform::findMethod(m_proxiedObject, methodName).isValid() &&
        platform::invokeMethod(m_proxiedObject, methodName, arguments, &result))
        return result;
    warn(platform::formatv(QStringLiteral("Object \"%@\" failed to respond to delegate message \"%@\"!"),
                           QString::fromLatin1(m_proxiedObject->metaObject()->className()), name));
    return {};
}

bool MYProxyObject::setValueForKeyPath(const QString& keyPath, const QVariant& value)
{
    log(platform::formatv(QStringLiteral("key:%@"), keyPath));
    if (keyPath == QLatin1StringView("instanceID")) {
        const QString id = platform::description(value);
        QObject* object = detail::registered_object_instance(id);
        if (!object) {
            warn(platform::formatv(QStringLiteral("instanceID %@ not registered!"), id));
            return false;
        }
        m_proxiedObject = object;
        return true;
    }
    if (!m_proxiedObject)
        return false;
    return detail::setValueForKeyPath(QVariant::fromValue<QObject*>(m_proxiedObject.data()), keyPath, value);
}

QVariant MYProxyObject::valueForKey(const QString& key) const
{
    if (m_dolog)
        log(platform::formatv(QStringLiteral("invoke:%@"), QStringLiteral("valueForKey")));
    if (!m_proxiedObject) {
        warn(QStringLiteral("Warning: proxiedObject is nil!"));
        return {};
    }
    return platform::valueForKey(QVariant::fromValue<QObject*>(m_proxiedObject.data()), key);
}

} // namespace stroven
