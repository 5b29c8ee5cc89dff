#pragma once
// One accepted connection of an HTTPServer: reads one request, hands it to the server's delegate, and
// closes once the delegate has replied. Replies are written in full before the socket closes.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QTcpSocket;
class QTimer;

namespace stroven {

class HTTPServer;

class HTTPConnection : public QObject
{
    Q_OBJECT
public:
    // Takes the socket; logs "new connection" and starts reading.
    HTTPConnection(QTcpSocket* socket, HTTPServer* server);
    ~HTTPConnection() override;

    QString requestPath() const { return m_requestUrl; }
    // The request's HOST header, as the client sent it.
    QString peerHost() const { return m_peerHost; }
    QString httpAgent() const { return m_httpAgent; }
    // The request dictionary: TYPE, URL_PATH, PROTOCOL and the upper-cased header names.
    QVariantMap requestHeader() const { return m_request; }
    bool isClosed() const { return m_isClosed; }

    void returnStringContentAsContentType(const QString& text, const QString& contentType);
    // As text/html.
    void returnStringContent(const QString& text);
    // A file that cannot be read gets the 404 reply "file not found".
    void returnFileContent(const QString& path);
    // TITLE, DESC and ITEMS (each with TITLE, DESC and LINK).
    void returnRSSFeed(const QVariantMap& feed);
    void returnXMLRPCValue(const QVariant& value);
    void returnErrorMessage(const QString& text);

    static QString guessContentTypeForPath(const QString& path);

    // Reads the body as an XML-RPC call and replies with what the delegate's method hook answers.
    void handleXMLRPC(const QByteArray& body);

    void close();

private slots:
    void handleNewData();
    void handlePeerClosed();
    void handleIdle();

private:
    // Finds the header's end in the new bytes; false when the request is refused.
    bool readHeaderBytes(const QByteArray& bytes);
    bool parseHeader();
    void receiveDataWithHeader();
    void writeReply(const QByteArray& statusLine, const QList<QByteArray>& headerLines,
                    const QByteArray& body);
    void refuse(const QString& why);
    QByteArray dateHeader() const;

    QPointer<QTcpSocket> m_socket;
    QPointer<HTTPServer> m_server;
    QTimer* m_idleTimer = nullptr;
    QByteArray m_header;
    QByteArray m_body;
    bool m_isHeader = true;
    int m_headNl = 0;
    qint64 m_expectedLength = 0;
    bool m_isClosed = false;
    bool m_replied = false;
    QString m_httpAgent;
    QString m_peerHost;
    QString m_requestUrl;
    QVariantMap m_request;
};

} // namespace stroven
