// The preview host with generators of its own making: registration, the call road on a worker
// thread, the time-out, and the program's folder as the only place generators come from.
#include "platform/preview/PreviewGenerators.h"

#include "platform/bundle/Bundle.h"

#include <QDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform::preview;

namespace {

const QString kFolder = QStringLiteral(FAKE_GENERATORS_DIR);
const QString kFactory = QStringLiteral("C0FFEE00-0000-4000-8000-000000000001");

TEST(PreviewGenerators, CallsTheRegisteredGeneratorAndReleasesIt)
{
    PreviewGenerators host(kFolder);
    const PreviewGenerator* g = host.generatorFor(QStringLiteral("test.html"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->bundleIdentifier, QStringLiteral("com.example.FakeGen"));
    EXPECT_EQ(g->factoryId, kFactory);
    EXPECT_EQ(host.generatorFor(QStringLiteral("public.png")), nullptr);

    const PreviewData d = host.previewWithType(QStringLiteral("/some/file"), QStringLiteral("test.html"));
    EXPECT_EQ(d.data, QByteArray("<p>/some/file</p>"));
    EXPECT_TRUE(d.isHtml());
    EXPECT_EQ(d.textEncoding, QStringLiteral("UTF-8"));
    EXPECT_EQ(d.mimeType, QStringLiteral("text/html"));
    EXPECT_EQ(d.size, QSize(10, 20));
    EXPECT_EQ(d.messages, QStringList{QStringLiteral("previewed")});
    EXPECT_EQ(host.liveInstances(kFactory), 0);

    // Later, off the caller's thread.
    QFuture<PreviewData> later = host.previewLater(QStringLiteral("/x"));
    later.waitForFinished();
    EXPECT_TRUE(later.result().isNull()) << "no type for a missing file";

    const PreviewData none = host.previewWithType(QStringLiteral("/f"), QStringLiteral("test.nointerface"));
    EXPECT_TRUE(none.isNull());
    EXPECT_EQ(host.liveInstances(kFactory), 0) << "the instance is released without an interface";
}

TEST(PreviewGenerators, CancelsAfterTheTimeOut)
{
    PreviewGenerators host(kFolder);
    PreviewOptions quick;
    quick.timeoutMs = 100;
    // A generator that heeds the cancellation: nothing, and released.
    const PreviewData slow = host.previewWithType(QStringLiteral("/f"), QStringLiteral("test.slow"), quick);
    EXPECT_TRUE(slow.isNull());
    EXPECT_EQ(host.liveInstances(kFactory), 0);

    // One that does not: the caller gets nothing at once; its late data goes nowhere.
    const PreviewData stuck = host.previewWithType(QStringLiteral("/f"), QStringLiteral("test.stuck"), quick);
    EXPECT_TRUE(stuck.isNull());
    for (int i = 0; i < 100 && host.liveInstances(kFactory) != 0; ++i)
        QThread::msleep(20);
    EXPECT_EQ(host.liveInstances(kFactory), 0);
}

TEST(PreviewGenerators, OnlyTheProgramsFolder)
{
    EXPECT_EQ(PreviewGenerators::programFolder(),
              platform::Bundle::main().bundlePath() + QStringLiteral("/lib/tessivar/preview"));
    EXPECT_EQ(PreviewGenerators::shared().folder(), PreviewGenerators::programFolder());
    EXPECT_EQ(PreviewGenerators::shared().generatorFor(QStringLiteral("test.html")), nullptr);
}

} // namespace
