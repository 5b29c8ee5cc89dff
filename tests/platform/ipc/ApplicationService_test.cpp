#include "platform/ipc/ApplicationClient.h"
#include "platform/ipc/ApplicationService.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <unistd.h>

using platform::ipc::ApplicationClient;
using platform::ipc::ApplicationRequest;
using platform::ipc::ApplicationService;
using platform::ipc::CallResult;
using Kind = platform::ipc::ApplicationRequest::Kind;
using tessivar::test::RecordingHandler;

namespace {

class ApplicationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!tessivar::test::haveSessionBus())
            GTEST_SKIP() << "no session bus";
        service = std::make_unique<ApplicationService>(tessivar::test::uniqueServiceName());
        ASSERT_EQ(service->claim(), ApplicationService::Claim::Claimed);
        service->setHandler(&handler);
        client = std::make_unique<ApplicationClient>(service->serviceName());
    }

    RecordingHandler handler;
    std::unique_ptr<ApplicationService> service;
    std::unique_ptr<ApplicationClient> client;
};

TEST_F(ApplicationServiceTest, RefusedLocationAnswersTheErrorNumberAndText)
{
    service->startDelivery();
    handler.refused.insert(QStringLiteral("vovuzorad://refused"));

    const CallResult accepted = client->openLocation(QStringLiteral("vovuzorad://open?recid=1"));
    EXPECT_TRUE(accepted.ok) << accepted.errorText.toStdString();

    const CallResult refused = client->openLocation(QStringLiteral("vovuzorad://refused"));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.errorName, ApplicationService::refusedErrorName());
    EXPECT_EQ(refused.errorText, QStringLiteral("error handling this URL"));
    EXPECT_EQ(refused.errorNumber, -1708);

    const QList<ApplicationRequest> expected{
        {Kind::OpenLocation, QStringLiteral("vovuzorad://open?recid=1"), {}},
        {Kind::OpenLocation, QStringLiteral("vovuzorad://refused"), {}}};
    EXPECT_EQ(handler.requests, expected);
}

TEST_F(ApplicationServiceTest, EachMethodBecomesItsRequest)
{
    service->startDelivery();
    EXPECT_TRUE(client->openFile(QStringLiteral("/tmp/a/../j.tessivar"), QStringLiteral("words")).ok);
    EXPECT_TRUE(client->recordPasteboard().ok);
    EXPECT_TRUE(client->activate().ok);
    EXPECT_TRUE(
        client->open({QStringLiteral("file:///tmp/x%20y.tessiview"), QStringLiteral("vovuzorad://e")}).ok);
    EXPECT_TRUE(client->activateAction(ApplicationService::recordPasteboardAction()).ok);
    EXPECT_TRUE(client->send({Kind::Quit, {}, {}}).ok);

    const QList<ApplicationRequest> expected{
        {Kind::OpenFile, QStringLiteral("/tmp/j.tessivar"), QStringLiteral("words")},
        {Kind::RecordPasteboard, {}, {}},
        {Kind::Activate, {}, {}},
        {Kind::OpenFile, QStringLiteral("/tmp/x y.tessiview"), {}},
        {Kind::OpenLocation, QStringLiteral("vovuzorad://e"), {}},
        {Kind::RecordPasteboard, {}, {}},
        {Kind::Quit, {}, {}},
    };
    EXPECT_EQ(handler.requests, expected);
}

TEST_F(ApplicationServiceTest, CallsThatFitNoMethodAreRefusedUnhandled)
{
    service->startDelivery();
    struct Case
    {
        CallResult result;
        const char* errorName;
    };
    const Case cases[] = {
        // The running instance's working folder is not the caller's.
        {client->openFile(QStringLiteral("relative/j.tessivar")), "org.freedesktop.DBus.Error.InvalidArgs"},
        {client->activateAction(QStringLiteral("no-such-action")), "org.freedesktop.DBus.Error.InvalidArgs"},
        {client->call(ApplicationService::interfaceName(), QStringLiteral("OpenLocation"), QVariantList{42}),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {client->call(ApplicationService::interfaceName(), QStringLiteral("Quit"), {}),
         "org.freedesktop.DBus.Error.UnknownMethod"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(c.result.ok);
        EXPECT_EQ(c.result.errorName, QString::fromUtf8(c.errorName)) << c.result.errorText.toStdString();
    }
    EXPECT_TRUE(handler.requests.isEmpty());
}

TEST_F(ApplicationServiceTest, CallersOfAnotherUserAreRefused)
{
    service->startDelivery();
    for (const std::optional<uint>& uid :
         {std::optional<uint>(uint(::getuid()) + 1), std::optional<uint>()}) {
        service->setPeerUidLookup([uid](const QString&) { return uid; });
        const CallResult result = client->openLocation(QStringLiteral("vovuzorad://x"));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.errorName, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        EXPECT_FALSE(client->recordPasteboard().ok);
    }
    EXPECT_TRUE(handler.requests.isEmpty());

    // The real look-up asks the bus, which knows we are ourselves.
    service->setPeerUidLookup({});
    EXPECT_TRUE(client->recordPasteboard().ok);
}

TEST_F(ApplicationServiceTest, RequestsWaitForDeliveryAndKeepTheirOrder)
{
    service->post({{Kind::OpenFile, QStringLiteral("/own/arg.tessivar"), {}}});
    // The call waits for its answer; delivery starts while it waits.
    QTimer::singleShot(200, service.get(), [this] {
        EXPECT_EQ(service->pendingCount(), 2);
        EXPECT_TRUE(handler.requests.isEmpty());
        service->startDelivery();
    });
    EXPECT_TRUE(client->openLocation(QStringLiteral("vovuzorad://later")).ok);
    EXPECT_EQ(service->pendingCount(), 0);
    const QList<ApplicationRequest> expected{{Kind::OpenFile, QStringLiteral("/own/arg.tessivar"), {}},
                                             {Kind::OpenLocation, QStringLiteral("vovuzorad://later"), {}}};
    EXPECT_EQ(handler.requests, expected);

    // Without a handler requests wait again.
    service->setHandler(nullptr);
    service->post({{Kind::Activate, {}, {}}});
    EXPECT_EQ(service->pendingCount(), 1);
    service->setHandler(&handler);
    EXPECT_EQ(handler.requests.size(), 2) << "not while the handler is being set";
    QCoreApplication::processEvents();
    EXPECT_EQ(handler.requests.size(), 3);
}

TEST_F(ApplicationServiceTest, DBusToolsCanIntrospectAndPing)
{
    // Answered also before delivery starts and without asking the handler.
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto call = [&](const QString& path, const QString& iface, const QString& member) {
        return bus.call(QDBusMessage::createMethodCall(service->serviceName(), path, iface, member),
                        QDBus::BlockWithGui, 5000);
    };
    const QString introspectable = QStringLiteral("org.freedesktop.DBus.Introspectable");
    const QDBusMessage xml =
        call(ApplicationService::objectPath(), introspectable, QStringLiteral("Introspect"));
    ASSERT_EQ(xml.type(), QDBusMessage::ReplyMessage) << xml.errorMessage().toStdString();
    const QString text = xml.arguments().value(0).toString();
    for (const char* iface : {"com.pelvaro.Tessivar", "org.freedesktop.Application",
                              "org.freedesktop.DBus.Introspectable", "org.freedesktop.DBus.Peer"})
        EXPECT_TRUE(text.contains(QStringLiteral("<interface name=\"%1\"").arg(QLatin1String(iface))))
            << iface << "\n"
            << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("<method name=\"RecordPasteboard\"")));
    // Tools walk down from the root.
    const QDBusMessage root = call(QStringLiteral("/"), introspectable, QStringLiteral("Introspect"));
    EXPECT_TRUE(root.arguments().value(0).toString().contains(QStringLiteral("<node name=\"com\"")))
        << root.errorMessage().toStdString();

    const QString peer = QStringLiteral("org.freedesktop.DBus.Peer");
    const QDBusMessage ping = call(ApplicationService::objectPath(), peer, QStringLiteral("Ping"));
    EXPECT_EQ(ping.type(), QDBusMessage::ReplyMessage) << ping.errorMessage().toStdString();
    const QDBusMessage machine = call(ApplicationService::objectPath(), peer, QStringLiteral("GetMachineId"));
    EXPECT_EQ(machine.arguments().value(0).toString().toLatin1(), QDBusConnection::localMachineId());
    EXPECT_TRUE(handler.requests.isEmpty());
}

TEST_F(ApplicationServiceTest, TheNameHasOneOwnerAtATime)
{
    ApplicationService second(service->serviceName());
    EXPECT_EQ(second.claim(), ApplicationService::Claim::HeldByOther);
    EXPECT_FALSE(second.isClaimed());

    client.reset();
    service.reset();
    EXPECT_EQ(second.claim(), ApplicationService::Claim::Claimed);
    second.setHandler(&handler);
    second.startDelivery();
    ApplicationClient again(second.serviceName());
    EXPECT_TRUE(again.activate().ok);
    EXPECT_EQ(handler.requests.size(), 1);
}

} // namespace
