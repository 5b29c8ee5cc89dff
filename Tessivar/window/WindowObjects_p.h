#pragma once
// Objects as the controllers hold them: a QObject pointer in a value.

#include "platform/store/ManagedObject.h"

#include <QVariant>

namespace tessivar::window {

inline platform::ManagedObject* managed(const QVariant& v)
{
    return qobject_cast<platform::ManagedObject*>(v.value<QObject*>());
}

inline QVariant wrap(QObject* o)
{
    return QVariant::fromValue<QObject*>(o);
}

} // namespace tessivar::window
