#pragma once
// What answers the requests of an HTTPServer. The connection asks the hooks in this order and calls the
// first one the delegate answers; a hook that is not overridden does not answer. A hook replies through
// one of the connection's return… operations before it returns: the connection closes right after.

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace stroven {

class HTTPConnection;

class HTTPServerDelegate
{
public:
    virtual ~HTTPServerDelegate() = default;

    // body: the request body as UTF-8 text, nil when it is not valid UTF-8. Answer false to pass.
    virtual bool httpconnectionReceivedStringWithHeader(HTTPConnection* connection,
                                                        const std::optional<QString>& body,
                                                        const QVariantMap& header)
    {
        Q_UNUSED(connection)
        Q_UNUSED(body)
        Q_UNUSED(header)
        return false;
    }
    virtual bool httpconnectionReceivedDataWithHeader(HTTPConnection* connection, const QByteArray& body,
                                                      const QVariantMap& header)
    {
        Q_UNUSED(connection)
        Q_UNUSED(body)
        Q_UNUSED(header)
        return false;
    }
    // Only for HTTPConnection::handleXMLRPC; args is nil when the body did not parse. nullopt: not answered.
    virtual std::optional<QVariant> httpconnectionHandleMethodWithArgs(HTTPConnection* connection,
                                                                       const QString& method,
                                                                       const QVariant& args)
    {
        Q_UNUSED(connection)
        Q_UNUSED(method)
        Q_UNUSED(args)
        return std::nullopt;
    }
};

} // namespace stroven
