#pragma once
// Keys the application object does not know are the application delegate's: read from it, and
// written to it (a key the delegate does not declare is kept as its dynamic property).

#include <QString>
#include <QVariant>

namespace stroven::NSApplication_ext {

// Nil without a delegate.
QVariant valueForUndefinedKey(const QString& key);
// False without a delegate.
bool setValueForUndefinedKey(const QVariant& value, const QString& key);

} // namespace stroven::NSApplication_ext
