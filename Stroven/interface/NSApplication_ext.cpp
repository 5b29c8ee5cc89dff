#include "Stroven/interface/NSApplication_ext.h"

#include "Stroven/interface/InterfaceLog_p.h"
#include "Stroven/services/MYApplicationDelegate.h"

namespace stroven::NSApplication_ext {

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
