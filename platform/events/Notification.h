#pragma once
// One notification: a name, the object that sent it (nil, a QObject* for notifications inside the
// process, a text for distributed ones) and a user-info dictionary.

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace platform {

struct Notification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;

    // The sending QObject, or nullptr when the object is nil or not a QObject.
    QObject* sender() const
    {
        return object.metaType().flags().testFlag(QMetaType::PointerToQObject) ? object.value<QObject*>()
                                                                               : nullptr;
    }
};

} // namespace platform

Q_DECLARE_METATYPE(platform::Notification)
