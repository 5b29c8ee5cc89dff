#pragma once
// Calling a QObject's method by its name, as the event bus and timed calls do: slots and
// Q_INVOKABLE methods, arguments and result as values.

#include <QByteArrayView>
#include <QMetaMethod>
#include <QObject>
#include <QVariant>
#include <QVariantList>

namespace platform {

// The method of that name with the most parameters (so default arguments are filled in), looked up
// from the most derived class; invalid when there is none.
QMetaMethod findMethod(const QObject* target, QByteArrayView name);

// Calls target->name(...) at once. The first arguments fill the parameters in order; missing ones
// are nil and extra ones are dropped. Each is converted to its parameter's type (nil gives the type's
// empty value). *result gets the method's result, nil for a method without one. False, with a
// warning, when there is no target or method, or an argument does not fit its parameter.
[[nodiscard]] bool invokeMethod(QObject* target, QByteArrayView name, const QVariantList& args,
                                QVariant* result = nullptr);

// The arguments before the first nil: lists handed to an event or a timed call hold no nil.
QVariantList argumentsBeforeNil(const QVariantList& args);

} // namespace platform
