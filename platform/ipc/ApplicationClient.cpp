#include "platform/ipc/ApplicationClient.h"

#include "platform/ipc/ApplicationService.h"
#include "platform/ipc/DBusNames_p.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace platform::ipc {

namespace {
int g_clientCounter = 0;
}

ApplicationClient::ApplicationClient(const QString& serviceName, int timeoutMs)
    : m_serviceName(serviceName),
      m_connectionName(QStringLiteral("tessivar-ipc-client-%1").arg(++g_clientCounter)),
      m_timeoutMs(timeoutMs)
{
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName);
}

ApplicationClient::~ApplicationClient()
{
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool ApplicationClient::isConnected() const
{
    return QDBusConnection(m_connectionName).isConnected();
}

CallResult ApplicationClient::call(const QString& interface, const QString& member,
                                   const QVariantList& arguments)
{
    QDBusConnection bus(m_connectionName);
    if (!bus.isConnected())
        return {false, QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                QStringLiteral("no session bus"), 0};
    QDBusMessage message =
        QDBusMessage::createMethodCall(m_serviceName, ApplicationService::objectPath(), interface, member);
    message.setArguments(arguments);
    const QDBusMessage reply = bus.call(message, QDBus::BlockWithGui, m_timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return {true, {}, {}, 0};
    CallResult result{false, reply.errorName(), reply.errorMessage(), 0};
    // The error's message comes first among its arguments, the number after it.
    const QVariantList args = reply.arguments();
    if (reply.errorName() == ApplicationService::refusedErrorName() && args.size() >= 2)
        result.errorNumber = args.at(1).toInt();
    return result;
}

CallResult ApplicationClient::openLocation(const QString& url)
{
    return call(detail::kOurInterface, QStringLiteral("OpenLocation"), {url});
}

CallResult ApplicationClient::openFile(const QString& path, const QString& searchText)
{
    return call(detail::kOurInterface, QStringLiteral("OpenFile"), {path, searchText});
}

CallResult ApplicationClient::recordPasteboard()
{
    return call(detail::kOurInterface, QStringLiteral("RecordPasteboard"), {});
}

CallResult ApplicationClient::activate()
{
    return call(detail::kAppInterface, QStringLiteral("Activate"), {QVariantMap()});
}

CallResult ApplicationClient::open(const QStringList& uris)
{
    return call(detail::kAppInterface, QStringLiteral("Open"), {uris, QVariantMap()});
}

CallResult ApplicationClient::activateAction(const QString& name)
{
    return call(detail::kAppInterface, QStringLiteral("ActivateAction"),
                {name, QVariantList(), QVariantMap()});
}

CallResult ApplicationClient::send(const ApplicationRequest& request)
{
    using Kind = ApplicationRequest::Kind;
    switch (request.kind) {
    case Kind::OpenLocation:
        return openLocation(request.text);
    case Kind::OpenFile:
        return openFile(request.text, request.searchText);
    case Kind::Activate:
        return activate();
    case Kind::RecordPasteboard:
        return recordPasteboard();
    case Kind::Quit:
        return activateAction(ApplicationService::quitAction());
    }
    return {};
}

} // namespace platform::ipc
