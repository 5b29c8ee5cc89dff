#include "platform/events/MethodInvoker.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <array>

namespace {
Q_LOGGING_CATEGORY(lcEvents, "platform.events", QtInfoMsg)

// QMetaMethod::invoke takes at most ten arguments.
constexpr int maxParameters = 10;

bool convertArgument(const QVariant& arg, QMetaType type, QVariant* out)
{
    if (type == QMetaType::fromType<QVariant>()) {
        *out = arg;
        return true;
    }
    if (!arg.isValid()) {
        *out = QVariant(type);
        return true;
    }
    if (arg.metaType() == type) {
        *out = arg;
        return true;
    }
    QVariant v = arg;
    if (!v.convert(type))
        return false;
    *out = v;
    return true;
}
} // namespace

namespace platform {

QMetaMethod findMethod(const QObject* target, QByteArrayView name)
{
    if (!target || name.isEmpty())
        return {};
    const QMetaObject* mo = target->metaObject();
    QMetaMethod best;
    // Derived classes come last in the index range, so walking down finds their methods first.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Constructor || m.name() != name)
            continue;
        if (!best.isValid() || m.parameterCount() > best.parameterCount())
            best = m;
    }
    return best;
}

bool invokeMethod(QObject* target, QByteArrayView name, const QVariantList& args, QVariant* result)
{
    if (result)
        *result = QVariant();
    if (!target) {
        qCWarning(lcEvents) << "call of" << name << "without a target";
        return false;
    }
    const QMetaMethod method = findMethod(target, name);
    if (!method.isValid()) {
        qCWarning(lcEvents) << target->metaObject()->className() << "has no method" << name;
        return false;
    }
    const int count = method.parameterCount();
    if (count > maxParameters) {
        qCWarning(lcEvents) << "too many parameters to call" << method.methodSignature();
        return false;
    }

    std::array<QVariant, maxParameters> values;
    std::array<QByteArray, maxParameters> typeNames; // QGenericArgument keeps only the pointer
    std::array<QGenericArgument, maxParameters> generic;
    for (int i = 0; i < count; ++i) {
        const QVariant arg = i < args.size() ? args.at(i) : QVariant();
        const QMetaType type = method.parameterMetaType(i);
        if (!convertArgument(arg, type, &values[i])) {
            qCWarning(lcEvents) << "argument" << i << "of type" << arg.typeName() << "does not fit"
                                << method.methodSignature();
            return false;
        }
        // A QVariant parameter is handed the variant itself, any other the value inside it.
        void* data = type == QMetaType::fromType<QVariant>() ? static_cast<void*>(&values[i]) : values[i].data();
        typeNames[i] = method.parameterTypeName(i);
        generic[i] = QGenericArgument(typeNames[i].constData(), data);
    }

    const QMetaType returnType = method.returnMetaType();
    const bool hasResult = returnType.isValid() && returnType.id() != QMetaType::Void;
    QVariant ret;
    if (hasResult && returnType != QMetaType::fromType<QVariant>())
        ret = QVariant(returnType);
    void* retData = !hasResult ? nullptr
                    : returnType == QMetaType::fromType<QVariant>() ? static_cast<void*>(&ret)
                                                                    : ret.data();
    const QByteArray typeName = method.typeName();
    const QGenericReturnArgument retArg(hasResult ? typeName.constData() : nullptr, retData);

    const bool ok = method.invoke(target, Qt::DirectConnection, retArg, generic[0], generic[1], generic[2],
                                  generic[3], generic[4], generic[5], generic[6], generic[7], generic[8],
                                  generic[9]);
    if (!ok) {
        qCWarning(lcEvents) << "could not call" << method.methodSignature();
        return false;
    }
    if (result && hasResult)
        *result = ret;
    return true;
}

QVariantList argumentsBeforeNil(const QVariantList& args)
{
    QVariantList out;
    for (const QVariant& a : args) {
        if (!a.isValid())
            break;
        out.append(a);
    }
    return out;
}

} // namespace platform
