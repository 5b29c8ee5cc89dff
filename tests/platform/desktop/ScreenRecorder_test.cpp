// Screen movies through the real ffmpeg on the test display.
#include "platform/desktop/ScreenRecorder.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

bool haveDisplayAndFfmpeg(QString* why)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        *why = QStringLiteral("no X display");
    else if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        *why = QStringLiteral("ffmpeg is not installed");
    return why->isEmpty();
}

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What ffprobe reads of the movie's first video stream, "key=value" lines; empty without ffprobe.
QStringList probe(const QString& file)
{
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty())
        return {};
    QProcess p;
    p.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                      QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                      QStringLiteral("stream=codec_name,width,height:format=duration"), QStringLiteral("-of"),
                      QStringLiteral("default=noprint_wrappers=1"), file});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(ScreenRecorder, RecordsAnAreaOfTheDisplayIntoAMovie)
{
    QString why;
    if (!haveDisplayAndFfmpeg(&why))
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Screen Recording.mov"));
    auto recorder = ScreenRecorder::create(ScreenRecorder::Backend::Process);
    ScreenRecorder::Result r = recorder->start(QRect(10, 20, 161, 121), file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(recorder->isRecording());
    runEventsFor(1200);
    r = recorder->stop();
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_FALSE(recorder->isRecording());

    // A QuickTime file: its first atom is "ftyp".
    QFile movie(file);
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    EXPECT_EQ(movie.read(8).mid(4), QByteArray("ftyp"));
    const QStringList facts = probe(file);
    if (facts.isEmpty())
        return;
    // H.264 of the area with its odd sides made even, about as long as it ran.
    EXPECT_TRUE(facts.contains(QStringLiteral("codec_name=h264"))) << facts.join(u' ').toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("width=160")));
    EXPECT_TRUE(facts.contains(QStringLiteral("height=120")));
    double seconds = 0;
    for (const QString& f : facts)
        if (f.startsWith(QLatin1String("duration=")))
            seconds = f.mid(9).toDouble();
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 30.0);
}

TEST(ScreenRecorder, AnAreaOffTheDisplayLeavesNoFileAndSaysWhy)
{
    QString why;
    if (!haveDisplayAndFfmpeg(&why))
        GTEST_SKIP() << why.toStdString();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ScreenRecording.mov"));
    auto recorder = ScreenRecorder::create(ScreenRecorder::Backend::Process);
    ScreenRecorder::Result r = recorder->start(QRect(60000, 60000, 100, 100), file);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    QElapsedTimer t;
    t.start();
    while (recorder->isRecording() && t.elapsed() < 10000)
        runEventsFor(50);
    r = recorder->stop();
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(file));
}
