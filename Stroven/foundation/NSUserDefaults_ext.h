#pragma once
// Colours and other values kept in the user defaults as archived data (ValueArchive.h). Colours and
// objects use separate archive forms; each is read back only by its own pair.

#include "platform/defaults/UserDefaults.h"

#include <QColor>
#include <QString>
#include <QVariant>

namespace stroven::NSUserDefaults_ext {

void setColorForKey(platform::UserDefaults& self, const QColor& color, const QString& key);
// Invalid when the key holds no colour data.
QColor colorForKey(const platform::UserDefaults& self, const QString& key);
// A value that cannot be archived is logged and nothing is stored.
void archiveObjectForKey(platform::UserDefaults& self, const QVariant& object, const QString& key);
// nil when the key holds no archive data.
QVariant unarchiveObjectForKey(const platform::UserDefaults& self, const QString& key);

} // namespace stroven::NSUserDefaults_ext
