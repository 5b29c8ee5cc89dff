#include "Stroven/HTTPServer/HTTPConnection.h"

#include "Stroven/HTTPServer/HTTPServer.h"
#include "Stroven/HTTPServer/HTTPServerDelegate.h"
#include "Stroven/HTTPServer/HTTPServerLog_p.h"
#include "Stroven/HTTPServer/XMLRPCEventBasedParser.h"
#include "Stroven/foundation/NSData_ext.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/mymacros.h"
#include "platform/values/Values.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <limits>

namespace stroven {

namespace {

const QString requestLinePattern = QStringLiteral("^(GET|POST) (.*?) (HTTP/.*)$");
const QString headerLinePattern = QStringLiteral("(.*?): (.*)");
const QString rssStart =
    QStringLiteral("<rss version=\"2.0\" xmlns:atom=\"http://www.w3.org/2005/Atom\" "
                   "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\" "
                   "xmlns:wfw=\"http://wellformedweb.org/CommentAPI/\" "
                   "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
                   "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:cc=\"http://web.resource.org/cc/\">");
// A socket whose peer never reads the reply is dropped after this long.
constexpr int flushMilliseconds = 30'000;

QString httpDate(const QDateTime& when)
{
    return format_date_gmt(when, QStringLiteral("EEE, dd MMM yyyy HH:mm:ss 'GMT'"));
}

// The length as a count: leading digits after an optional sign; a negative or non-numeric text is 0,
// one too large for 64 bits is the largest count.
qint64 contentLength(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-'))
        negative = t[i++] == u'-';
    qint64 n = 0;
    for (; i < t.size() && t[i].isDigit() && t[i].unicode() < 128; ++i) {
        const int digit = t[i].unicode() - '0';
        if (n > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? 0 : std::numeric_limits<qint64>::max();
        n = n * 10 + digit;
    }
    return negative ? 0 : n;
}

} // namespace

HTTPConnection::HTTPConnection(QTcpSocket* socket, HTTPServer* server)
    : QObject(server), m_socket(socket), m_server(server), m_httpAgent(QStringLiteral("MyDummyHTTPServer"))
{
    qCDebug(lcHTTPServer) << "new connection";
    socket->setParent(this);
    m_idleTimer = new QTimer(this);
    m_idleTimer->setSingleShot(true);
    connect(m_idleTimer, &QTimer::timeout, this, &HTTPConnection::handleIdle);
    m_idleTimer->start(server->limits().idleMilliseconds);
    connect(socket, &QTcpSocket::readyRead, this, &HTTPConnection::handleNewData);
    connect(socket, &QTcpSocket::readChannelFinished, this, &HTTPConnection::handlePeerClosed);
    connect(socket, &QTcpSocket::disconnected, this, &HTTPConnection::handlePeerClosed);
    if (socket->bytesAvailable() > 0)
        QTimer::singleShot(0, this, &HTTPConnection::handleNewData);
}

HTTPConnection::~HTTPConnection() = default;

void HTTPConnection::handleNewData()
{
    if (m_isClosed || !m_socket)
        return;
    const QByteArray bytes = m_socket->readAll();
    if (bytes.isEmpty())
        return;
    m_idleTimer->start();
    if (m_isHeader) {
        if (!readHeaderBytes(bytes))
            return;
    } else {
        m_body += bytes;
    }
    if (m_isHeader)
        return;
    if (m_body.size() < m_expectedLength)
        return;
    receiveDataWithHeader();
    close();
}

bool HTTPConnection::readHeaderBytes(const QByteArray& bytes)
{
    const HTTPServer::Limits limits = m_server ? m_server->limits() : HTTPServer::Limits();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n') {
            if (++m_headNl == 2) {
                m_header += bytes.left(i);
                m_body += bytes.mid(i + 1);
                if (m_header.size() > limits.maxHeaderBytes) {
                    refuse(QStringLiteral("request header over %1 bytes").arg(limits.maxHeaderBytes));
                    return false;
                }
                return parseHeader();
            }
        } else if (c != '\r') {
            m_headNl = 0;
        }
    }
    m_header += bytes;
    if (m_header.size() > limits.maxHeaderBytes) {
        refuse(QStringLiteral("request header over %1 bytes").arg(limits.maxHeaderBytes));
        return false;
    }
    return true;
}

bool HTTPConnection::parseHeader()
{
    if (m_header.contains('\0')) {
        refuse(QStringLiteral("request header holds a NUL byte"));
        return false;
    }
    QVariantMap request;
    const QStringList lines =
        QString::fromUtf8(m_header).split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Only the first line can be the request line, so a header cannot pose as one.
        if (i == 0) {
            const auto parts = NSString_ext::matchMultiple(line, requestLinePattern);
            if (parts && parts->size() >= 4) {
                request.insert(QStringLiteral("TYPE"), parts->at(1));
                request.insert(QStringLiteral("URL_PATH"), parts->at(2));
                request.insert(QStringLiteral("PROTOCOL"), parts->at(3));
                continue;
            }
        }
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon < 0)
            continue;
        request.insert(line.left(colon).toUpper(), line.mid(colon + 2));
    }
    qCDebug(lcHTTPServer) << "end of the header";
    m_request = request;
    m_isHeader = false;
    m_expectedLength = contentLength(request.value(QStringLiteral("CONTENT-LENGTH")).toString());
    const qint64 maxLength =
        m_server ? m_server->limits().maxContentLength : HTTPServer::Limits().maxContentLength;
    if (m_expectedLength > maxLength) {
        refuse(QStringLiteral("request body of %1 bytes is over the limit").arg(m_expectedLength));
        return false;
    }
    return true;
}

void HTTPConnection::receiveDataWithHeader()
{
    m_peerHost = m_request.value(QStringLiteral("HOST")).toString();
    m_requestUrl = m_request.value(QStringLiteral("URL_PATH")).toString();
    HTTPServerDelegate* delegate = m_server ? m_server->delegate() : nullptr;
    if (delegate) {
        if (delegate->httpconnectionReceivedStringWithHeader(this, NSData_ext::UTF8String(m_body), m_request))
            return;
        if (m_isClosed)
            return;
        if (delegate->httpconnectionReceivedDataWithHeader(this, m_body, m_request))
            return;
    }
    if (m_isClosed)
        return;
    qCInfo(lcHTTPServer).noquote() << QStringLiteral("header:%1").arg(platform::description(m_request));
    qCInfo(lcHTTPServer).noquote() << QStringLiteral("data:%1").arg(QString::fromUtf8(m_body));
    returnErrorMessage(QStringLiteral("server not ready"));
}

void HTTPConnection::handleXMLRPC(const QByteArray& body)
{
    XMLRPCEventBasedParser parser(body);
    const QVariant args = parser.parse();
    if (args.isValid() || !parser.errorString().isEmpty())
        qCDebug(lcHTTPServer).noquote() << "xml-rpc call" << parser.methodName() << parser.errorString();
    HTTPServerDelegate* delegate = m_server ? m_server->delegate() : nullptr;
    if (delegate) {
        if (const auto result =
                delegate->httpconnectionHandleMethodWithArgs(this, parser.methodName(), args)) {
            returnXMLRPCValue(*result);
            return;
        }
    }
    returnErrorMessage(QStringLiteral("server not ready"));
}

QByteArray HTTPConnection::dateHeader() const
{
    return QStringLiteral("Date: %1").arg(httpDate(QDateTime::currentDateTimeUtc())).toUtf8();
}

void HTTPConnection::writeReply(const QByteArray& statusLine, const QList<QByteArray>& headerLines,
                                const QByteArray& body)
{
    if (m_replied || !m_socket) {
        close();
        return;
    }
    m_replied = true;
    QByteArray reply = statusLine + "\r\n" + dateHeader() + "\r\n" + "Server: " + m_httpAgent.toUtf8() +
                       "\r\n" + "Connection: close\r\n";
    for (const QByteArray& line : headerLines)
        reply += line + "\r\n";
    reply += "\r\n";
    reply += body;
    m_socket->write(reply);
    close();
}

void HTTPConnection::returnStringContentAsContentType(const QString& text, const QString& contentType)
{
    const QByteArray body = text.toUtf8();
    writeReply(
        "HTTP/1.1 200 OK",
        {"Content-Type: " + contentType.toUtf8(), "Content-Length: " + QByteArray::number(body.size())},
        body);
}

void HTTPConnection::returnStringContent(const QString& text)
{
    returnStringContentAsContentType(text, QStringLiteral("text/html"));
}

void HTTPConnection::returnFileContent(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qCInfo(lcHTTPServer).noquote() << "file not readable:" << path;
        returnErrorMessage(QStringLiteral("file not found"));
        return;
    }
    writeReply("HTTP/1.1 200 OK", {"Content-Type: " + guessContentTypeForPath(path).toUtf8()},
               file.readAll());
}

void HTTPConnection::returnRSSFeed(const QVariantMap& feed)
{
    using NSString_ext::XMLEncodedString;
    const QString now = httpDate(QDateTime::currentDateTimeUtc());
    const QString base = QStringLiteral("http://") + m_peerHost;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + rssStart;
    xml += QStringLiteral("<channel><title>%1</title><link>%2</link><description>%3</description>")
               .arg(XMLEncodedString(feed.value(QStringLiteral("TITLE")).toString()),
                    XMLEncodedString(base + m_requestUrl),
                    XMLEncodedString(feed.value(QStringLiteral("DESC")).toString()));
    xml += QStringLiteral("<pubDate>%1</pubDate>").arg(now);
    for (const QVariant& entry : feed.value(QStringLiteral("ITEMS")).toList()) {
        const QVariantMap item = entry.toMap();
        const QString address = XMLEncodedString(
            base + NSString_ext::URLEncodedString(item.value(QStringLiteral("LINK")).toString()));
        xml += QStringLiteral("<item><title>%1</title><pubDate>%2</pubDate><guid>%3</guid>")
                   .arg(XMLEncodedString(item.value(QStringLiteral("TITLE")).toString()), now, address);
        xml += QStringLiteral("<link>%1</link>").arg(address);
        xml += QStringLiteral("<description>%1</description></item>\n")
                   .arg(XMLEncodedString(item.value(QStringLiteral("DESC")).toString()));
    }
    xml += QStringLiteral("</channel></rss>");
    returnStringContentAsContentType(xml, QStringLiteral("application/rss+xml"));
}

void HTTPConnection::returnXMLRPCValue(const QVariant& value)
{
    const QByteArray body =
        (QStringLiteral("<?xml version=\"1.0\"?>") + XMLRPCEventBasedParser::encodeValue(value)).toUtf8();
    writeReply("HTTP/1.1 200 OK",
               {"Content-Type: application/xml", "Content-Length: " + QByteArray::number(body.size())}, body);
}

void HTTPConnection::returnErrorMessage(const QString& text)
{
    const QByteArray body = text.toUtf8();
    writeReply(
        "HTTP/1.1 404 Not Found",
        {"Content-Type: text/plain; charset=utf-8", "Content-Length: " + QByteArray::number(body.size())},
        body);
}

QString HTTPConnection::guessContentTypeForPath(const QString& path)
{
    static const std::pair<const char*, const char*> types[] = {
        {"txt", "text/plain"}, {"html", "text/html"}, {"js", "text/javascript"}, {"css", "text/css"},
        {"png", "image/png"},  {"gif", "image/gif"},  {"jpg", "image/jpeg"},     {"pdf", "application/pdf"},
    };
    const QString lower = path.toLower();
    for (const auto& [suffix, type] : types)
        if (lower.endsWith(QLatin1String(suffix)))
            return QLatin1String(type);
    return QStringLiteral("application/octet-stream");
}

void HTTPConnection::refuse(const QString& why)
{
    qCWarning(lcHTTPServer).noquote() << "connection closed without an answer:" << why;
    if (m_socket)
        m_socket->abort();
    close();
}

void HTTPConnection::handlePeerClosed()
{
    // What arrived with the end still counts.
    if (!m_isClosed && m_socket && m_socket->bytesAvailable() > 0)
        handleNewData();
    if (!m_isClosed)
        close();
}

void HTTPConnection::handleIdle()
{
    refuse(QStringLiteral("idle for %1 ms").arg(m_idleTimer->interval()));
}

void HTTPConnection::close()
{
    if (m_isClosed)
        return;
    m_isClosed = true;
    m_idleTimer->stop();
    if (m_socket) {
        QTcpSocket* socket = m_socket;
        disconnect(socket, nullptr, this, nullptr);
        // The socket outlives the connection until what was written has gone out.
        socket->setParent(m_server ? static_cast<QObject*>(m_server.data()) : nullptr);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        if (socket->state() == QAbstractSocket::UnconnectedState) {
            socket->deleteLater();
        } else {
            socket->disconnectFromHost();
            QTimer::singleShot(flushMilliseconds, socket, [socket]() {
                socket->abort();
                socket->deleteLater();
            });
        }
        m_socket = nullptr;
    }
    if (m_server)
        m_server->closeConnection(this);
    else
        deleteLater();
}

} // namespace stroven
