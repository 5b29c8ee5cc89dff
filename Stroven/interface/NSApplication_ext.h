#pragma once
// Keys the application object does not know are the application delegate's: read from it, and
// written to it (a key the delegate does not declare is kept as its dynamic property).

#include <QString>
#include <QVariant>

class QObject;

namespace stroven::NSApplication_ext {

// The application object's own property (declared or dynamic), else the delegate's value.
QVariant valueForKey(const QObject* application, const QString& key);
// The application object's own property, else the delegate's; false when there is no delegate.
bool setValueForKey(QObject* application, const QVariant& value, const QString& key);

// Nil without a delegate.
QVariant valueForUndefinedKey(const QString& key);
// False without a delegate.
bool setValueForUndefinedKey(const QVariant& value, const QString& key);

} // namespace stroven::NSApplication_ext
