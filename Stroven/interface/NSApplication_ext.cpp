#include "Stroven/interface/NSApplication_ext.h"

#include "Stroven/interface/InterfaceLog_p.h"
#include "Stroven/services/MYApplicationDelegate.h"

#include <QMetaObject>

namespace stroven::NSApplication_ext {

namespace {

bool hasProperty(const QObject* object, const QByteArray& name)
{
    return object->metaObject()->indexOfProperty(name.constData()) >= 0 ||
           object->dynamicPropertyNames().contains(name);
}

} // namespace

QVariant valueForKey(const QObject* application, const QString& key)
{
    const QByteArray name = key.toUtf8();
    if (application && hasProperty(application, name))
        return application->property(name.constData());
    return valueForUndefinedKey(key);
}

bool setValueForKey(QObject* application, const QVariant& value, const QString& key)
{
    const QByteArray name = key.toUtf8();
    if (application && hasProperty(application, name))
        return application->setProperty(name.constData(), value);
    return setValueForUndefinedKey(value, key);
}

QVariant valueForUndefinedKey(const QString& key)
{
    QObject* delegate = MYApplicationDelegate::applicationDelegate();
    return delegate ? delegate->property(key.toUtf8().constData()) : QVariant();
}

bool setValueForUndefinedKey(const QVariant& value, const QString& key)
{
    QObject* delegate = MYApplicationDelegate::applicationDelegate();
    if (!delegate) {
        qCWarning(detail::lcInterface).noquote() << "no delegate for the key" << key;
        return false;
    }
    delegate->setProperty(key.toUtf8().constData(), value);
    return true;
}

} // namespace stroven::NSApplication_ext
