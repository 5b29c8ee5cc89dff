#pragma once
// A small HTTP server on 127.0.0.1 that runs on its own thread, so a caller that blocks its own
// thread still gets answers. Each request is recorded and answered by the handler's raw bytes.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QThread>

#include <functional>

namespace tessivar::test {

struct HttpRequestSeen
{
    QByteArray method;
    QByteArray path;
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
};

struct HttpAnswer
{
    QByteArray raw;      // written as it is, then the connection is closed
    bool silent = false; // nothing is written and the connection stays open
};

class LoopbackHttpServer
{
public:
    using Handler = std::function<HttpAnswer(const HttpRequestSeen&)>;
    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();

    quint16 port() const { return m_port; }
    QByteArray url(const QByteArray& path) const;
    QList<HttpRequestSeen> requests() const;

    // A complete answer with that status line and body.
    static HttpAnswer answer(int status, const QByteArray& body, const QByteArray& contentType = "text/plain");

private:
    Handler m_handler;
    QThread m_thread;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QList<HttpRequestSeen> m_requests;
};

} // namespace tessivar::test
