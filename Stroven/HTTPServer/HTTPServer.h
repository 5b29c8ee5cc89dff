#pragma once
// A small HTTP/1.1 server: one request per connection, each handed to a delegate that replies through
// the connection. Listens on 127.0.0.1 unless HTTPServer_bind_all is set, and announces itself on the
// local network when it has a service name and type (and listens beyond this machine).

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QTcpServer;
class QTcpSocket;

namespace platform {
class ServicePublisher;
}

namespace stroven {

class HTTPConnection;
class HTTPServerDelegate;

class HTTPServer : public QObject
{
    Q_OBJECT
public:
    // What a connection may use before it is closed without being handed on.
    struct Limits
    {
        qsizetype maxHeaderBytes = 64 * 1024;
        qint64 maxContentLength = 16 * 1024 * 1024;
        int idleMilliseconds = 30'000;
        int maxConnections = 64;
    };

    explicit HTTPServer(QObject* parent = nullptr);
    HTTPServer(const QString& serviceType, const QString& serviceName, QObject* parent = nullptr);
    // The ports of these two are not kept: the port comes from HTTPServer_serverPort (or stays 0) when the
    // server starts.
    explicit HTTPServer(int port, QObject* parent = nullptr);
    HTTPServer(const QString& serviceType, const QString& serviceName, int port, QObject* parent = nullptr);
    ~HTTPServer() override;

    // Starts listening 1.0 s later when HTTPServer_autostart is on.
    void awakeFromNib();
    Q_INVOKABLE void continueAwake();
    void configure();
    void listen();
    void startServer(QObject* sender)
    {
        Q_UNUSED(sender)
        listen();
    }
    void close();
    void stopServer(QObject* sender)
    {
        Q_UNUSED(sender)
        close();
    }

    // The listening socket's port, 65535 without one.
    int port() const;
    int activePort() const { return m_activePort; }
    bool isRunning() const { return m_isRunning; }

    QString serviceName() const { return m_serviceName; }
    void setServiceName(const QString& name) { m_serviceName = name; }
    QString serviceType() const { return m_serviceType; }
    void setServiceType(const QString& type) { m_serviceType = type; }
    int serverPort() const { return m_serverPort; }
    void setServerPort(int port) { m_serverPort = port; }

    // Not owned: the caller keeps the delegate alive while the server may call it.
    HTTPServerDelegate* delegate() const { return m_delegate; }
    void setDelegate(HTTPServerDelegate* delegate) { m_delegate = delegate; }

    // Replaces the publisher made at the first start (tests pass a fake one).
    void setServicePublisher(std::unique_ptr<platform::ServicePublisher> publisher);
    platform::ServicePublisher* servicePublisher() const { return m_publisher.get(); }

    Limits limits() const { return m_limits; }
    void setLimits(const Limits& limits) { m_limits = limits; }

    // The open connections (the server owns them).
    QList<HTTPConnection*> connections() const;

    HTTPConnection* makeNewConnection(QTcpSocket* socket);
    void closeConnection(HTTPConnection* connection);
    void netServiceDidPublish(const QString& name);
    void netServiceDidNotPublish(const QString& error);

private slots:
    void handleNewConnection();

private:
    void publish();

    QString m_serviceName;
    QString m_serviceType;
    int m_serverPort = 0;
    int m_activePort = 0;
    bool m_isRunning = false;
    HTTPServerDelegate* m_delegate = nullptr;
    QTcpServer* m_socket = nullptr;
    QList<QPointer<HTTPConnection>> m_clist;
    std::unique_ptr<platform::ServicePublisher> m_publisher;
    Limits m_limits;
};

} // namespace stroven
