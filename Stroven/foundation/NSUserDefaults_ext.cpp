#include "Stroven/foundation/NSUserDefaults_ext.h"

#include "Stroven/foundation/ValueArchive.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcFoundation, "stroven.foundation", QtInfoMsg)
}

namespace stroven::NSUserDefaults_ext {

void setColorForKey(platform::UserDefaults& self, const QColor& color, const QString& key)
{
    self.setObjectForKey(ValueArchive::archivedColorData(color), key);
}

QColor colorForKey(const platform::UserDefaults& self, const QString& key)
{
    return ValueArchive::unarchiveColor(self.dataForKey(key));
}

void archiveObjectForKey(platform::UserDefaults& self, const QVariant& object, const QString& key)
{
    const QByteArray data = ValueArchive::archivedData(object);
    if (data.isNull()) {
        qCWarning(lcFoundation).noquote()
            << "cannot archive a value of type" << object.typeName() << "for" << key;
        return;
    }
    self.setObjectForKey(data, key);
}

QVariant unarchiveObjectForKey(const platform::UserDefaults& self, const QString& key)
{
    return ValueArchive::unarchive(self.dataForKey(key));
}

} // namespace stroven::NSUserDefaults_ext
