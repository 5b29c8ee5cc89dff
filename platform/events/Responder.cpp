#include "platform/events/Responder.h"

#include "platform/events/MethodInvoker.h"

#include <QCoreApplication>

namespace platform {

QObject* nextResponder(QObject* responder)
{
    if (!responder)
        return nullptr;
    const QMetaMethod m = findMethod(responder, "nextResponder");
    if (m.isValid() && m.parameterCount() == 0 && m.returnMetaType().flags().testFlag(QMetaType::PointerToQObject)) {
        QVariant next;
        if (invokeMethod(responder, "nextResponder", {}, &next))
            return next.value<QObject*>();
    }
    if (QObject* parent = responder->parent())
        return parent;
    QObject* app = QCoreApplication::instance();
    return responder == app ? nullptr : app;
}

} // namespace platform
