#include "platform/ipc/ApplicationService.h"
#include "platform/ipc/SingleInstance.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>

using platform::ipc::ApplicationRequest;
using platform::ipc::ApplicationService;
using platform::ipc::SingleInstance;
using Kind = platform::ipc::ApplicationRequest::Kind;
using tessivar::test::RecordingHandler;

namespace {

TEST(SingleInstance, CommandLineBecomesRequests)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString cwd = dir.path();
    // A file whose name parses as a URL is still the file.
    QFile colon(cwd + QStringLiteral("/notes:draft.tessivar"));
    ASSERT_TRUE(colon.open(QIODevice::WriteOnly));
    colon.close();

    struct Case
    {
        QStringList args;
        QList<ApplicationRequest> expected;
    };
    const Case cases[] = {
        {{}, {{Kind::Activate, {}, {}}}},
        {{QStringLiteral("j.tessivar")}, {{Kind::OpenFile, cwd + QStringLiteral("/j.tessivar"), {}}}},
        {{QStringLiteral("../up/./j.tessivar")},
         {{Kind::OpenFile, QDir::cleanPath(cwd + QStringLiteral("/../up/j.tessivar")), {}}}},
        {{QStringLiteral("/abs/j.tessivar")}, {{Kind::OpenFile, QStringLiteral("/abs/j.tessivar"), {}}}},
        {{QStringLiteral("file:///abs/x%20y.tessiview")},
         {{Kind::OpenFile, QStringLiteral("/abs/x y.tessiview"), {}}}},
        {{QStringLiteral("vovuzorad://open?recid=7")},
         {{Kind::OpenLocation, QStringLiteral("vovuzorad://open?recid=7"), {}}}},
        {{QStringLiteral("notes:draft.tessivar")},
         {{Kind::OpenFile, cwd + QStringLiteral("/notes:draft.tessivar"), {}}}},
        // Not a URL in strict parsing: a file name.
        {{QStringLiteral("a b:c")}, {{Kind::OpenFile, cwd + QStringLiteral("/a b:c"), {}}}},
        {{QStringLiteral("--record-pasteboard")}, {{Kind::RecordPasteboard, {}, {}}}},
        {{QStringLiteral("--quit")}, {{Kind::Quit, {}, {}}}},
        {{QStringLiteral("-style"), QStringLiteral("--"), QStringLiteral("-odd.tessivar")},
         {{Kind::OpenFile, cwd + QStringLiteral("/-odd.tessivar"), {}}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SingleInstance::requestsFromArguments(c.args, cwd), c.expected)
            << c.args.join(u' ').toStdString();
}

TEST(SingleInstance, FirstStartKeepsItsOwnRequestsForItsDelegate)
{
    if (!tessivar::test::haveSessionBus())
        GTEST_SKIP() << "no session bus";
    ApplicationService service(tessivar::test::uniqueServiceName());
    EXPECT_EQ(SingleInstance::claimOrForward(service, {QStringLiteral("j.tessivar")}, QStringLiteral("/w")),
              SingleInstance::Outcome::Primary);
    EXPECT_TRUE(service.isClaimed());
    RecordingHandler handler;
    service.setHandler(&handler);
    service.startDelivery();
    const QList<ApplicationRequest> expected{{Kind::OpenFile, QStringLiteral("/w/j.tessivar"), {}}};
    EXPECT_EQ(handler.requests, expected);
}

// Run by the test below as the second start: forwards the arguments in TESSIVAR_TEST_FORWARD (one a
// line) from its own working folder and prints the outcome.
TEST(SingleInstanceHelper, DISABLED_SecondStart)
{
    const QStringList args = qEnvironmentVariable("TESSIVAR_TEST_FORWARD").split(u'\n', Qt::SkipEmptyParts);
    const SingleInstance::Outcome outcome = SingleInstance::claimOrForward(args);
    std::printf("outcome=%d\n", int(outcome));
    std::fflush(stdout);
}

struct SecondStart
{
    int exitCode = -1;
    QString output;
};

SecondStart startSecondInstance(const QString& serviceName, const QStringList& args, const QString& cwd)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSIVAR_DBUS_NAME"), serviceName);
    env.insert(QStringLiteral("TESSIVAR_TEST_FORWARD"), args.join(u'\n'));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(cwd);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Our own event loop must run meanwhile: the running instance answers from it.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_also_run_disabled_tests"),
                   QStringLiteral("--gtest_filter=SingleInstanceHelper.DISABLED_SecondStart")});
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
        return {};
    }
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput())};
}

TEST(SingleInstance, SecondStartForwardsItsArgumentsAndExits)
{
    if (!tessivar::test::haveSessionBus())
        GTEST_SKIP() << "no session bus";
    ApplicationService running(tessivar::test::uniqueServiceName());
    ASSERT_EQ(running.claim(), ApplicationService::Claim::Claimed);
    RecordingHandler handler;
    handler.refused.insert(QStringLiteral("vovuzorad://refused"));
    running.setHandler(&handler);
    running.startDelivery();
    QTemporaryDir cwd;
    ASSERT_TRUE(cwd.isValid());

    const SecondStart forwarded = startSecondInstance(
        running.serviceName(), {QStringLiteral("sub/j.tessivar"), QStringLiteral("vovuzorad://open?recid=3")},
        cwd.path());
    EXPECT_EQ(forwarded.exitCode, 0);
    EXPECT_TRUE(
        forwarded.output.contains(QStringLiteral("outcome=%1").arg(int(SingleInstance::Outcome::Forwarded))))
        << forwarded.output.toStdString();
    const QList<ApplicationRequest> expected{
        {Kind::OpenFile, QDir(cwd.path()).absoluteFilePath(QStringLiteral("sub/j.tessivar")), {}},
        {Kind::OpenLocation, QStringLiteral("vovuzorad://open?recid=3"), {}}};
    EXPECT_EQ(handler.requests, expected);

    // Without arguments it brings the running instance forward; a refused URL is its outcome.
    handler.requests.clear();
    EXPECT_EQ(startSecondInstance(running.serviceName(), {}, cwd.path()).exitCode, 0);
    const SecondStart refused =
        startSecondInstance(running.serviceName(), {QStringLiteral("vovuzorad://refused")}, cwd.path());
    EXPECT_TRUE(
        refused.output.contains(QStringLiteral("outcome=%1").arg(int(SingleInstance::Outcome::Refused))))
        << refused.output.toStdString();
    const QList<ApplicationRequest> later{{Kind::Activate, {}, {}},
                                          {Kind::OpenLocation, QStringLiteral("vovuzorad://refused"), {}}};
    EXPECT_EQ(handler.requests, later);
}

} // namespace
