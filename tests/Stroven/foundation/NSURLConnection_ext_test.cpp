#include "Stroven/foundation/NSURLConnection_ext.h"

#include "support/LogCapture.h"
#include "support/LoopbackHttpServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace stroven;
using tessivar::test::HttpAnswer;
using tessivar::test::LogCapture;
using tessivar::test::LoopbackHttpServer;

class FetchTarget : public QObject
{
    Q_OBJECT
public:
    QVariantList results;
    Q_INVOKABLE void done(const QVariant& value)
    {
        results.append(value);
        emit called();
    }
signals:
    void called();
};

namespace {

// Waits on the target's signal, with a generous limit for a loaded machine.
bool waitForCall(FetchTarget& target)
{
    QSignalSpy spy(&target, &FetchTarget::called);
    return !target.results.isEmpty() || spy.wait(60000);
}

// A port on which nothing listens.
quint16 closedPort()
{
    QTcpServer server;
    (void)server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

QString closedURL(const QString& userInfo = QString())
{
    return QStringLiteral("http://") + userInfo + QStringLiteral("127.0.0.1:") + QString::number(closedPort()) + QStringLiteral("/x");
}

} // namespace

TEST(NSURLConnection_ext, GetDeliversBodiesOfEveryStatus)
{
    LoopbackHttpServer server([](const auto& r) {
        return r.path == "/ok" ? LoopbackHttpServer::answer(200, "the data") : LoopbackHttpServer::answer(404, "missing page");
    });
    struct Case { QByteArray path; QByteArray body; };
    for (const Case& c : {Case{"/ok", "the data"}, Case{"/nope", "missing page"}}) {
        FetchTarget target;
        get_url(QString::fromLatin1(server.url(c.path)), &target, "done");
        ASSERT_TRUE(waitForCall(target)) << c.path.constData();
        EXPECT_EQ(target.results.value(0).toByteArray(), c.body);
    }
}

TEST(NSURLConnection_ext, RefusedConnectionGivesNilAndLogsWithoutPassword)
{
    LogCapture log;
    FetchTarget target;
    get_url(closedURL(QStringLiteral("user:s3cret@")), &target, "done");
    ASSERT_TRUE(waitForCall(target));
    EXPECT_FALSE(target.results.value(0).isValid());
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("connection error:")));

    EXPECT_FALSE(get_url_sync(closedURL(QStringLiteral("user:s3cret@"))));
    const QString all = log.messages().join(u'\n');
    EXPECT_TRUE(all.contains(QStringLiteral("get_url_sync error:"))) << qPrintable(all);
    EXPECT_FALSE(all.contains(QStringLiteral("s3cret"))) << qPrintable(all);
}

TEST(NSURLConnection_ext, StoreWritesTheFileAndACutOffTransferKeepsTheOldOne)
{
    LoopbackHttpServer server([](const auto& r) {
        if (r.path == "/cut")
            return HttpAnswer{"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nonly a part"};
        return LoopbackHttpServer::answer(200, "new contents");
    });
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.txt"));
    {
        FetchTarget target;
        store_url(QString::fromLatin1(server.url("/full")), path, &target, "done");
        ASSERT_TRUE(waitForCall(target));
        EXPECT_NE(target.results.value(0).value<QObject*>(), nullptr);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("new contents"));
    }
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        FetchTarget target;
        store_url(QString::fromLatin1(server.url("/cut")), path, &target, "done");
        ASSERT_TRUE(waitForCall(target));
        EXPECT_FALSE(target.results.value(0).isValid());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("old contents"));
    }
}

TEST(NSURLConnection_ext, PostSendsMethodAndBody)
{
    LoopbackHttpServer server([](const auto&) { return LoopbackHttpServer::answer(200, "ok"); });
    FetchTarget target;
    post_url(QUrl(QString::fromLatin1(server.url("/form"))), "a=1&b=2", &target, "done");
    ASSERT_TRUE(waitForCall(target));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, QByteArray("POST"));
    EXPECT_EQ(server.requests()[0].body, QByteArray("a=1&b=2"));

    EXPECT_EQ(post_url_sync(QString::fromLatin1(server.url("/sync")), "sync body"), QByteArray("ok"));
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].method, QByteArray("POST"));
    EXPECT_EQ(server.requests()[1].body, QByteArray("sync body"));

    // A ready request goes as it stands.
    platform::URLRequest ready(QUrl(QString::fromLatin1(server.url("/ready"))));
    ready.method = "PUT";
    ready.body = QByteArray("put body");
    EXPECT_EQ(post_url_sync(QVariant::fromValue(ready), "ignored"), QByteArray("ok"));
    EXPECT_EQ(server.requests().value(2).method, QByteArray("PUT"));
    EXPECT_EQ(server.requests().value(2).body, QByteArray("put body"));
}

TEST(NSURLConnection_ext, SyncCallOnTheUIThreadAnswersAndTimesOut)
{
    LoopbackHttpServer server([](const auto& r) {
        return r.path == "/silent" ? HttpAnswer{{}, true} : LoopbackHttpServer::answer(200, "sync data");
    });
    EXPECT_EQ(get_url_sync(QString::fromLatin1(server.url("/data"))), QByteArray("sync data"));

    NSURLConnection_ext::setSyncTimeoutMs(300);
    LogCapture log;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(get_url_sync(QString::fromLatin1(server.url("/silent"))));
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_TRUE(log.messages().join(u'\n').contains(QStringLiteral("get_url_sync error:")));
}

TEST(NSURLConnection_ext, FreedTargetIsNotCalled)
{
    LoopbackHttpServer server([](const auto&) { return LoopbackHttpServer::answer(200, "late"); });
    auto* target = new FetchTarget;
    QNetworkReply* reply = get_url(QString::fromLatin1(server.url("/x")), target, "done");
    delete target;
    QSignalSpy finished(reply, &QNetworkReply::finished);
    ASSERT_TRUE(finished.wait(60000));
    QCoreApplication::processEvents(); // nothing to crash into
}

#include "NSURLConnection_ext_test.moc"
