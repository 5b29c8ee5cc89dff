#include "Stroven/HTTPServer/HTTPConnection.h"
#include "Stroven/HTTPServer/HTTPServer.h"
#include "Stroven/HTTPServer/HTTPServerDelegate.h"
#include "Stroven/HTTPServer/XMLRPCEventBasedParser.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ipc/ServicePublisher.h"

#include "support/LogCapture.h"

#include <QDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

using stroven::HTTPConnection;
using stroven::HTTPServer;

namespace {

// A request dictionary of plain texts.
QVariantMap M(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    QVariantMap out;
    for (const auto& [k, v] : pairs)
        out.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    return out;
}

struct Received
{
    QVariantMap header;
    QByteArray data;
    std::optional<QString> text;
};

// Records every request; replies as the test asks, or passes both hooks when passing is set.
class RecordingDelegate : public stroven::HTTPServerDelegate
{
public:
    bool httpconnectionReceivedStringWithHeader(HTTPConnection* c, const std::optional<QString>& body,
                                                const QVariantMap& header) override
    {
        if (!useString)
            return false;
        received.append({header, {}, body});
        if (reply)
            reply(c);
        else
            c->returnStringContentAsContentType(QStringLiteral("ok"), QStringLiteral("text/plain"));
        return true;
    }
    bool httpconnectionReceivedDataWithHeader(HTTPConnection* c, const QByteArray& body,
                                              const QVariantMap& header) override
    {
        if (!useData)
            return false;
        received.append({header, body, std::nullopt});
        if (reply)
            reply(c);
        else
            c->returnStringContent(QStringLiteral("data"));
        return true;
    }
    std::optional<QVariant> httpconnectionHandleMethodWithArgs(HTTPConnection*, const QString& method,
                                                               const QVariant& args) override
    {
        methods.append(method);
        return QVariantMap{{QStringLiteral("method"), method}, {QStringLiteral("args"), args}};
    }

    bool useString = true;
    bool useData = false;
    std::function<void(HTTPConnection*)> reply;
    QList<Received> received;
    QStringList methods;
};

class HTTPServerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* publisher = new platform::FakeServicePublisher;
        fakePublisher = publisher;
        server.setServicePublisher(std::unique_ptr<platform::ServicePublisher>(publisher));
    }

    quint16 start()
    {
        server.listen();
        EXPECT_TRUE(server.isRunning());
        return quint16(server.activePort());
    }

    // Sends the chunks one after another, letting the server read each, and answers every byte the
    // server sent until it closed the connection.
    QByteArray exchange(const QList<QByteArray>& chunks, int pauseMs = 20)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(server.activePort()));
        if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
            return "(not connected)";
        for (const QByteArray& chunk : chunks) {
            socket.write(chunk);
            socket.flush();
            QTest::qWait(pauseMs);
        }
        QByteArray out;
        (void)QTest::qWaitFor(
            [&] {
                out += socket.readAll();
                return socket.state() == QAbstractSocket::UnconnectedState;
            },
            5000);
        return out + socket.readAll();
    }

    static QByteArray body(const QByteArray& reply) { return reply.mid(reply.indexOf("\r\n\r\n") + 4); }
    static QList<QByteArray> headerLines(const QByteArray& reply)
    {
        return reply.left(reply.indexOf("\r\n\r\n")).split('\n');
    }

    HTTPServer server;
    platform::FakeServicePublisher* fakePublisher = nullptr;
};

TEST_F(HTTPServerTest, WithoutADelegateEveryRequestGetsServerNotReady)
{
    tessivar::test::LogCapture log;
    start();
    const QByteArray reply = exchange({"GET /x HTTP/1.1\r\nHost: example\r\n\r\n"});
    const auto lines = headerLines(reply);
    ASSERT_EQ(lines.size(), 6) << reply.toStdString();
    EXPECT_EQ(lines[0], "HTTP/1.1 404 Not Found\r");
    EXPECT_TRUE(lines[1].startsWith("Date: "));
    EXPECT_EQ(lines[2], "Server: MyDummyHTTPServer\r");
    EXPECT_EQ(lines[3], "Connection: close\r");
    EXPECT_EQ(lines[4], "Content-Type: text/plain; charset=utf-8\r");
    EXPECT_EQ(lines[5], "Content-Length: 16");
    EXPECT_EQ(body(reply), "server not ready");
    EXPECT_TRUE(log.contains(QStringLiteral("header:")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.connections().isEmpty(); }, 2000));
}

TEST_F(HTTPServerTest, TheDateIsTheHttpFormInGmt)
{
    start();
    const QByteArray reply = exchange({"GET / HTTP/1.1\r\n\r\n"});
    const QByteArray date = headerLines(reply).value(1).trimmed();
    // "Date: Sat, 19 Dec 2026 04:49:42 GMT"
    const QRegularExpression form(
        QStringLiteral("^Date: [A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} GMT$"));
    EXPECT_TRUE(form.match(QString::fromLatin1(date)).hasMatch()) << date.toStdString();
}

TEST_F(HTTPServerTest, RequestLinesAndHeadersBecomeTheRequestDictionary)
{
    RecordingDelegate delegate;
    server.setDelegate(&delegate);
    start();
    struct Row
    {
        QByteArray request;
        QVariantMap expected;
    };
    const QList<Row> rows{
        {"GET /x HTTP/1.1\r\nHost: example\r\n\r\n",
         M({{"TYPE", "GET"}, {"URL_PATH", "/x"}, {"PROTOCOL", "HTTP/1.1"}, {"HOST", "example"}})},
        // Line feeds alone end lines and the header too.
        {"GET /lf HTTP/1.0\nx-a: 1\n\n",
         M({{"TYPE", "GET"}, {"URL_PATH", "/lf"}, {"PROTOCOL", "HTTP/1.0"}, {"X-A", "1"}})},
        // HEAD is no request line: no TYPE.
        {"HEAD /h HTTP/1.1\r\nHost: h\r\n\r\n", M({{"HOST", "h"}})},
        // A header posing as a request line stays a header.
        {"GET /a HTTP/1.1\r\nX: GET /evil HTTP/1.1\r\n\r\n",
         M({{"TYPE", "GET"}, {"URL_PATH", "/a"}, {"PROTOCOL", "HTTP/1.1"}, {"X", "GET /evil HTTP/1.1"}})},
        // Lines without ": " are passed over; a later header replaces an earlier one.
        {"GET /b HTTP/1.1\r\nnot a header\r\nA: 1\r\na: 2\r\n\r\n",
         M({{"TYPE", "GET"}, {"URL_PATH", "/b"}, {"PROTOCOL", "HTTP/1.1"}, {"A", "2"}})},
    };
    for (const Row& row : rows) {
        delegate.received.clear();
        const QByteArray reply = exchange({row.request});
        ASSERT_EQ(delegate.received.size(), 1) << row.request.toStdString();
        EXPECT_EQ(delegate.received[0].header, row.expected) << row.request.toStdString();
        EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK\r\n"));
    }
}

TEST_F(HTTPServerTest, TheHeaderEndIsFoundWhereverAReadSplitsIt)
{
    RecordingDelegate delegate;
    server.setDelegate(&delegate);
    start();
    const QByteArray request = "POST /p HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody";
    for (qsizetype split = 1; split < request.size(); ++split) {
        delegate.received.clear();
        const QByteArray reply = exchange({request.left(split), request.mid(split)}, 10);
        ASSERT_EQ(delegate.received.size(), 1) << "split at " << split;
        EXPECT_EQ(delegate.received[0].text, QStringLiteral("body")) << "split at " << split;
        EXPECT_EQ(delegate.received[0].header.value(QStringLiteral("URL_PATH")), QStringLiteral("/p"));
        EXPECT_EQ(body(reply), "ok");
    }
}

TEST_F(HTTPServerTest, APostIsHandedOnOnlyWhenItsWholeBodyIsThere)
{
    RecordingDelegate delegate;
    delegate.useString = false;
    delegate.useData = true;
    server.setDelegate(&delegate);
    start();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(server.activePort()));
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write("POST /p HTTP/1.1\r\nContent-Length: 10\r\n\r\n0123");
    socket.flush();
    QTest::qWait(100);
    socket.write("456");
    socket.flush();
    QTest::qWait(100);
    EXPECT_TRUE(delegate.received.isEmpty());
    socket.write("789");
    socket.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.received.size() == 1; }, 5000));
    EXPECT_EQ(delegate.received[0].data, "0123456789");
}

TEST_F(HTTPServerTest, MalformedRequestsAreClosedOrReadAsTheyMust)
{
    RecordingDelegate delegate;
    server.setDelegate(&delegate);
    HTTPServer::Limits limits;
    limits.maxHeaderBytes = 1024;
    limits.maxContentLength = 4096;
    limits.idleMilliseconds = 300;
    server.setLimits(limits);
    start();
    struct Row
    {
        const char* what;
        QList<QByteArray> chunks;
        bool handedOn;
        std::optional<QString> text = std::nullopt;
    };
    const QList<Row> rows{
        {"oversize header", {"GET / HTTP/1.1\r\nX: " + QByteArray(2000, 'a') + "\r\n\r\n"}, false},
        {"oversize header without an end", {"GET / HTTP/1.1\r\nX: " + QByteArray(2000, 'a')}, false},
        {"length over the limit", {"POST / HTTP/1.1\r\nContent-Length: 5000\r\n\r\n"}, false},
        {"huge length", {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n"}, false},
        {"negative length counts 0", {"POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n"}, true, QString()},
        {"non-numeric length counts 0", {"POST / HTTP/1.1\r\nContent-Length: abc\r\n\r\n"}, true, QString()},
        {"NUL byte in the header", {QByteArray("GET /a\0b HTTP/1.1\r\n\r\n", 21)}, false},
        {"body that is not UTF-8",
         {"POST / HTTP/1.1\r\nContent-Length: 2\r\n\r\n\xff\xfe"},
         true,
         std::nullopt},
        {"peer closes early", {"GET / HTTP/1.1\r\nHost:"}, false},
        {"idle client", {"GET / HTTP/1.1\r\n"}, false},
    };
    for (const Row& row : rows) {
        delegate.received.clear();
        QByteArray reply;
        if (QByteArrayView(row.what) == "peer closes early") {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, quint16(server.activePort()));
            ASSERT_TRUE(socket.waitForConnected(5000));
            socket.write(row.chunks[0]);
            socket.flush();
            QTest::qWait(50);
            socket.close();
        } else {
            reply = exchange(row.chunks);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.connections().isEmpty(); }, 3000)) << row.what;
        EXPECT_EQ(delegate.received.size(), row.handedOn ? 1 : 0) << row.what;
        if (row.handedOn) {
            EXPECT_EQ(delegate.received.value(0).text, row.text) << row.what;
            EXPECT_TRUE(reply.startsWith("HTTP/1.1 200 OK")) << row.what;
        } else {
            EXPECT_TRUE(reply.isEmpty()) << row.what << ": " << reply.toStdString();
        }
    }
}

TEST_F(HTTPServerTest, ContentTypesFollowThePathsEnding)
{
    const QList<std::pair<const char*, const char*>> rows{
        {"/a/INDEX.HTML", "text/html"},
        {"x.xhtml", "text/html"},
        {"a.txt", "text/plain"},
        {"a.js", "text/javascript"},
        {"a.css", "text/css"},
        {"a.png", "image/png"},
        {"a.gif", "image/gif"},
        {"a.jpg", "image/jpeg"},
        {"a.jpeg", "application/octet-stream"},
        {"a.pdf", "application/pdf"},
        {"a", "application/octet-stream"},
    };
    for (const auto& [path, type] : rows)
        EXPECT_EQ(HTTPConnection::guessContentTypeForPath(QString::fromUtf8(path)), QString::fromUtf8(type))
            << path;
}

TEST_F(HTTPServerTest, RepliesWriteTheirBytesInFull)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("page.html"));
    QByteArray big(300 * 1024, 'z');
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big);
    }
    RecordingDelegate delegate;
    server.setDelegate(&delegate);
    start();

    delegate.reply = [](HTTPConnection* c) { c->returnStringContent(QStringLiteral("grüß")); };
    QByteArray reply = exchange({"GET / HTTP/1.1\r\n\r\n"});
    EXPECT_TRUE(reply.contains("\r\nContent-Type: text/html\r\nContent-Length: 6\r\n\r\n"));
    EXPECT_EQ(body(reply), QStringLiteral("grüß").toUtf8());

    delegate.reply = [&](HTTPConnection* c) { c->returnFileContent(file); };
    reply = exchange({"GET / HTTP/1.1\r\n\r\n"});
    EXPECT_TRUE(reply.contains("\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n"));
    EXPECT_FALSE(reply.contains("Content-Length"));
    EXPECT_EQ(body(reply), big);

    delegate.reply = [&](HTTPConnection* c) {
        c->returnFileContent(dir.filePath(QStringLiteral("missing")));
    };
    reply = exchange({"GET / HTTP/1.1\r\n\r\n"});
    EXPECT_TRUE(reply.startsWith("HTTP/1.1 404 Not Found"));
    EXPECT_EQ(body(reply), "file not found");

    delegate.reply = [](HTTPConnection* c) {
        QVariantMap feed = M({{"TITLE", "A & B"}, {"DESC", "<d>"}});
        feed.insert(QStringLiteral("ITEMS"),
                    QVariantList{M({{"TITLE", "t1"}, {"DESC", "d1"}, {"LINK", "/a b"}})});
        c->returnRSSFeed(feed);
    };
    reply = exchange({"GET /feed?<x> HTTP/1.1\r\nHost: h<b>\"\r\n\r\n"});
    const QString rss = QString::fromUtf8(body(reply));
    EXPECT_TRUE(reply.contains("Content-Type: application/rss+xml\r\n"));
    EXPECT_TRUE(rss.startsWith(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\" "
        "xmlns:atom=\"http://www.w3.org/2005/Atom\" "
        "xmlns:content=\"http://purl.org/rss/1.0/modules/content/\" "
        "xmlns:wfw=\"http://wellformedweb.org/CommentAPI/\" "
        "xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:cc=\"http://web.resource.org/cc/\"><channel><title>A &amp; B</title>"
        "<link>http://h&lt;b&gt;&quot;/feed?&lt;x&gt;</link><description>&lt;d&gt;</description><pubDate>")))
        << rss.toStdString();
    EXPECT_TRUE(rss.contains(
        QStringLiteral("<guid>http://h&lt;b&gt;&quot;/a%20b</guid><link>http://h&lt;b&gt;&quot;/a%20b</link>"
                       "<description>d1</description></item>\n</channel></rss>")))
        << rss.toStdString();
}

TEST_F(HTTPServerTest, AnXmlRpcCallRoundTripsThroughTheReader)
{
    RecordingDelegate delegate;
    delegate.useString = false;
    delegate.useData = true;
    delegate.reply = nullptr;
    server.setDelegate(&delegate);
    start();
    delegate.reply = [&](HTTPConnection* c) { c->handleXMLRPC(delegate.received.last().data); };
    const QByteArray call = "<?xml version=\"1.0\"?><methodCall><methodName>a.b</methodName><params>"
                            "<param><value><int>7</int></value></param>"
                            "<param><value><string>x</string></value></param></params></methodCall>";
    const QByteArray reply = exchange(
        {"POST /RPC2 HTTP/1.1\r\nContent-Length: " + QByteArray::number(call.size()) + "\r\n\r\n" + call});
    EXPECT_TRUE(reply.contains("\r\nContent-Type: application/xml\r\n"));
    EXPECT_EQ(delegate.methods, QStringList{QStringLiteral("a.b")});
    QByteArray xml = body(reply);
    ASSERT_TRUE(xml.startsWith("<?xml version=\"1.0\"?><value>"));
    stroven::XMLRPCEventBasedParser parser(xml);
    const QVariantMap answer = parser.parse().toMap();
    EXPECT_EQ(answer.value(QStringLiteral("method")), QStringLiteral("a.b"));
    EXPECT_EQ(answer.value(QStringLiteral("args")), (QVariantList{7, QStringLiteral("x")}));
}

TEST_F(HTTPServerTest, StoppingAndRestartingAcceptsAgainAndHandlesEachRequestOnce)
{
    RecordingDelegate delegate;
    server.setDelegate(&delegate);
    start();
    exchange({"GET /1 HTTP/1.1\r\n\r\n"});
    server.close();
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.port(), 65535);
    start();
    exchange({"GET /2 HTTP/1.1\r\n\r\n"});
    ASSERT_EQ(delegate.received.size(), 2);
    EXPECT_EQ(delegate.received[0].header.value(QStringLiteral("URL_PATH")), QStringLiteral("/1"));
    EXPECT_EQ(delegate.received[1].header.value(QStringLiteral("URL_PATH")), QStringLiteral("/2"));
}

TEST_F(HTTPServerTest, APortThatCannotBeBoundLeavesTheServerStopped)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::Any, 0));
    auto& defaults = platform::UserDefaults::standard();
    defaults.setIntegerForKey(holder.serverPort(), QStringLiteral("HTTPServer_serverPort"));
    defaults.setBoolForKey(true, QStringLiteral("HTTPServer_bind_all"));
    defaults.setObjectForKey(QStringLiteral("Journal"), QStringLiteral("HTTPServer_serviceName"));
    defaults.setObjectForKey(QStringLiteral("tessivar"), QStringLiteral("HTTPServer_serviceType"));
    server.listen();
    EXPECT_FALSE(server.isRunning());
    EXPECT_EQ(server.port(), 65535);
    EXPECT_EQ(server.activePort(), 0);
    EXPECT_EQ(fakePublisher->publishCount(), 0);
}

TEST_F(HTTPServerTest, OnlyAServerReachableFromOutsideIsPublished)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObjectForKey(QStringLiteral("Journal"), QStringLiteral("HTTPServer_serviceName"));
    defaults.setObjectForKey(QStringLiteral("tessivar"), QStringLiteral("HTTPServer_serviceType"));
    defaults.setBoolForKey(false, QStringLiteral("HTTPServer_bind_all"));
    defaults.setIntegerForKey(0, QStringLiteral("HTTPServer_serverPort"));
    start();
    EXPECT_EQ(fakePublisher->publishCount(), 0);

    defaults.setBoolForKey(true, QStringLiteral("HTTPServer_bind_all"));
    const quint16 port = start();
    EXPECT_TRUE(fakePublisher->isPublishing());
    EXPECT_EQ(fakePublisher->name(), QStringLiteral("Journal"));
    EXPECT_EQ(fakePublisher->type(), QStringLiteral("_tessivar._tcp"));
    EXPECT_EQ(fakePublisher->domain(), QStringLiteral("local."));
    EXPECT_EQ(fakePublisher->port(), port);
    server.close();
    EXPECT_FALSE(fakePublisher->isPublishing());
}

TEST_F(HTTPServerTest, AutostartListensOneSecondAfterLoading)
{
    platform::UserDefaults::standard().setBoolForKey(true, QStringLiteral("HTTPServer_autostart"));
    server.awakeFromNib();
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.isRunning(); }, 5000));
}

int openDescriptors()
{
    return int(
        QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// One request on a plain socket; the whole reply.
QByteArray request(quint16 port, const QByteArray& bytes)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    QByteArray reply;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size()) {
        char buffer[4096];
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, n);
    }
    ::close(fd);
    return reply;
}

TEST_F(HTTPServerTest, UnderLoadEveryReplyIsCompleteAndNothingStaysOpen)
{
    RecordingDelegate delegate;
    delegate.reply = [](HTTPConnection* c) { c->returnStringContent(QString(2000, u'x')); };
    server.setDelegate(&delegate);
    const quint16 port = start();
    const int descriptorsBefore = openDescriptors();

    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(idle.waitForConnected(5000));

    constexpr int threads = 8, perThread = 250;
    std::atomic<int> complete{0}, finished{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < threads; ++t)
        clients.emplace_back([&] {
            for (int i = 0; i < perThread; ++i) {
                const QByteArray reply = request(port, "GET /load HTTP/1.1\r\nHost: x\r\n\r\n");
                if (reply.endsWith(QByteArray(2000, 'x')) && reply.contains("Content-Length: 2000\r\n"))
                    ++complete;
            }
            ++finished;
        });
    const bool done = QTest::qWaitFor([&] { return finished == threads; }, 60'000);
    for (auto& c : clients)
        c.join();
    ASSERT_TRUE(done);
    EXPECT_EQ(complete, threads * perThread);
    EXPECT_EQ(delegate.received.size(), threads * perThread);

    idle.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.connections().isEmpty(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return openDescriptors() <= descriptorsBefore; }, 5000))
        << openDescriptors() << " > " << descriptorsBefore;
}

} // namespace
