#include "platform/scripting/DBusCall_p.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QDBusVariant>
#include <QVariantMap>

namespace platform::detail {

namespace {

QVariant plain(const QVariant& v);

QVariant demarshal(const QDBusArgument& arg)
{
    switch (arg.currentType()) {
    case QDBusArgument::BasicType:
    case QDBusArgument::VariantType:
        return plain(arg.asVariant());
    case QDBusArgument::ArrayType: {
        QVariantList list;
        arg.beginArray();
        while (!arg.atEnd())
            list.append(demarshal(arg));
        arg.endArray();
        return list;
    }
    case QDBusArgument::StructureType: {
        QVariantList fields;
        arg.beginStructure();
        while (!arg.atEnd())
            fields.append(demarshal(arg));
        arg.endStructure();
        return fields;
    }
    case QDBusArgument::MapType: {
        QVariantMap map;
        arg.beginMap();
        while (!arg.atEnd()) {
            arg.beginMapEntry();
            const QVariant key = demarshal(arg);
            QVariant value = demarshal(arg);
            arg.endMapEntry();
            map.insert(key.toString(), std::move(value));
        }
        arg.endMap();
        return map;
    }
    default:
        return {};
    }
}

QVariant plain(const QVariant& v)
{
    const int type = v.userType();
    if (type == qMetaTypeId<QDBusVariant>())
        return plain(v.value<QDBusVariant>().variant());
    if (type == qMetaTypeId<QDBusObjectPath>())
        return v.value<QDBusObjectPath>().path();
    if (type == qMetaTypeId<QDBusSignature>())
        return v.value<QDBusSignature>().signature();
    if (type == qMetaTypeId<QDBusArgument>())
        return demarshal(v.value<QDBusArgument>());
    if (type == QMetaType::QVariantList) {
        QVariantList list = v.toList();
        for (QVariant& item : list)
            item = plain(item);
        return list;
    }
    if (type == QMetaType::QVariantMap) {
        QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it)
            it.value() = plain(it.value());
        return map;
    }
    return v;
}

} // namespace

std::optional<QVariantList> sessionBusCall(const QString& service, const QString& path, const QString& iface,
                                           const QString& method, const QVariantList& arguments, int timeoutMs)
{
    if (timeoutMs <= 0)
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, iface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return std::nullopt;
    QVariantList values = reply.arguments();
    for (QVariant& v : values)
        v = plain(v);
    return values;
}

} // namespace platform::detail
