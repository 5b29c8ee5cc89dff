#pragma once
// Reading and writing a stored record by attribute name. Typed reads are lenient: a missing value
// reads as 0 or NO.

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {
class ManagedObject;
}

namespace stroven::NSManagedObject_ext {

using platform::ManagedObject;

QVariant get(const ManagedObject* self, const QString& key);
// A plain key, no key path; nil clears the value. False for an unknown key or a value the attribute
// cannot hold.
bool setTo(ManagedObject* self, const QString& key, const QVariant& value);
bool setIntegerForKey(ManagedObject* self, qint64 value, const QString& key);
bool setBoolForKey(ManagedObject* self, bool value, const QString& key);
qint64 integerForKey(const ManagedObject* self, const QString& key);
bool boolForKey(const ManagedObject* self, const QString& key);
// The value archived (see platform/store/ValueArchive.h) into a data attribute; false when it cannot
// be archived or stored.
bool archiveObjectForKey(ManagedObject* self, const QVariant& object, const QString& key);
// nil when the key holds nothing or no archive.
QVariant unarchiveObjectForKey(const ManagedObject* self, const QString& key);
// One entry per attribute that has a value.
QVariantMap objectAsDictionary(const ManagedObject* self);

} // namespace stroven::NSManagedObject_ext
