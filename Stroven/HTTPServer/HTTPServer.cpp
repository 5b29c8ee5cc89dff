#include "Stroven/HTTPServer/HTTPServer.h"

#include "Stroven/HTTPServer/HTTPConnection.h"
#include "Stroven/HTTPServer/HTTPServerLog_p.h"
#include "Stroven/foundation/myevents.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ipc/ServicePublisher.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

Q_LOGGING_CATEGORY(lcHTTPServer, "stroven.httpserver", QtInfoMsg)

namespace stroven {

namespace {
const QString autostartKey = QStringLiteral("HTTPServer_autostart");
const QString portKey = QStringLiteral("HTTPServer_serverPort");
const QString nameKey = QStringLiteral("HTTPServer_serviceName");
const QString typeKey = QStringLiteral("HTTPServer_serviceType");
const QString bindAllKey = QStringLiteral("HTTPServer_bind_all");
} // namespace

HTTPServer::HTTPServer(QObject* parent) : QObject(parent) {}

HTTPServer::HTTPServer(const QString& serviceType, const QString& serviceName, QObject* parent)
    : QObject(parent), m_serviceName(serviceName), m_serviceType(serviceType)
{
}

HTTPServer::HTTPServer(int port, QObject* parent) : QObject(parent)
{
    Q_UNUSED(port)
}

HTTPServer::HTTPServer(const QString& serviceType, const QString& serviceName, int port, QObject* parent)
    : HTTPServer(serviceType, serviceName, parent)
{
    Q_UNUSED(port)
}

HTTPServer::~HTTPServer()
{
    close();
}

void HTTPServer::awakeFromNib()
{
    eval_single_func_after(this, "continueAwake", 1.0);
}

void HTTPServer::continueAwake()
{
    if (platform::UserDefaults::standard().boolForKey(autostartKey))
        listen();
}

void HTTPServer::configure()
{
    auto& defaults = platform::UserDefaults::standard();
    if (const QVariant port = defaults.objectForKey(portKey); port.isValid())
        m_serverPort = int(defaults.integerForKey(portKey));
    if (defaults.objectForKey(nameKey).isValid())
        m_serviceName = defaults.stringForKey(nameKey);
    if (defaults.objectForKey(typeKey).isValid())
        m_serviceType = defaults.stringForKey(typeKey);
}

void HTTPServer::listen()
{
    configure();
    close();

    const bool bindAll = platform::UserDefaults::standard().boolForKey(bindAllKey);
    auto* socket = new QTcpServer(this);
    const QHostAddress address =
        bindAll ? QHostAddress(QHostAddress::Any) : QHostAddress(QHostAddress::LocalHost);
    if (m_serverPort < 0 || m_serverPort > 65535 || !socket->listen(address, quint16(m_serverPort))) {
        qCWarning(lcHTTPServer).noquote()
            << "cannot listen on port" << m_serverPort << ":" << socket->errorString();
        delete socket;
        return;
    }
    m_socket = socket;
    connect(m_socket, &QTcpServer::newConnection, this, &HTTPServer::handleNewConnection);
    connect(m_socket, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        qCWarning(lcHTTPServer).noquote()
            << QStringLiteral("NSFileHandle Error: %1").arg(m_socket->errorString());
        m_socket->pauseAccepting();
    });
    m_activePort = m_socket->serverPort();
    m_isRunning = true;

    if (!m_serviceName.isEmpty() && !m_serviceType.isEmpty()) {
        if (bindAll)
            publish();
        else
            qCInfo(lcHTTPServer).noquote()
                << "service" << m_serviceName << "not published: the server listens on 127.0.0.1 only";
    }
}

void HTTPServer::publish()
{
    if (!m_publisher)
        m_publisher = platform::createServicePublisher();
    disconnect(m_publisher.get(), nullptr, this, nullptr);
    connect(m_publisher.get(), &platform::ServicePublisher::published, this,
            &HTTPServer::netServiceDidPublish);
    connect(m_publisher.get(), &platform::ServicePublisher::failed, this,
            &HTTPServer::netServiceDidNotPublish);
    m_publisher->publish(m_serviceName, QStringLiteral("_%1._tcp").arg(m_serviceType),
                         QStringLiteral("local."), quint16(m_activePort));
}

void HTTPServer::close()
{
    if (m_publisher)
        m_publisher->withdraw();
    const auto open = m_clist;
    for (const auto& connection : open)
        if (connection)
            connection->close();
    m_clist.clear();
    if (m_socket) {
        m_socket->close();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_isRunning = false;
}

int HTTPServer::port() const
{
    return m_socket && m_socket->isListening() ? m_socket->serverPort() : 65535;
}

void HTTPServer::setServicePublisher(std::unique_ptr<platform::ServicePublisher> publisher)
{
    if (m_publisher)
        m_publisher->withdraw();
    m_publisher = std::move(publisher);
}

QList<HTTPConnection*> HTTPServer::connections() const
{
    QList<HTTPConnection*> out;
    for (const auto& c : m_clist)
        if (c)
            out.append(c);
    return out;
}

void HTTPServer::handleNewConnection()
{
    while (m_socket && m_socket->hasPendingConnections()) {
        QTcpSocket* socket = m_socket->nextPendingConnection();
        qCDebug(lcHTTPServer) << "new connection";
        if (connections().size() >= m_limits.maxConnections) {
            qCWarning(lcHTTPServer) << "too many open connections; closing a new one";
            socket->abort();
            socket->deleteLater();
            continue;
        }
        m_clist.append(makeNewConnection(socket));
    }
}

HTTPConnection* HTTPServer::makeNewConnection(QTcpSocket* socket)
{
    return new HTTPConnection(socket, this);
}

void HTTPServer::closeConnection(HTTPConnection* connection)
{
    m_clist.removeAll(connection);
    m_clist.removeAll(nullptr);
    connection->deleteLater();
}

void HTTPServer::netServiceDidPublish(const QString& name)
{
    qCInfo(lcHTTPServer).noquote()
        << QStringLiteral("service %1 published on port %2").arg(name).arg(m_activePort);
}

void HTTPServer::netServiceDidNotPublish(const QString& error)
{
    qCWarning(lcHTTPServer).noquote() << QStringLiteral("error publishing service:%1").arg(error);
}

} // namespace stroven
