#include "platform/desktop/ScreenRecorder.h"

#include "platform/desktop/DesktopBackend_p.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr int kStopWaitMs = 10000;
constexpr int kStartWaitMs = 10000;

class ProcessScreenRecorder : public ScreenRecorder
{
public:
    ~ProcessScreenRecorder() override
    {
        if (isRecording())
            (void)stop();
    }

    Result start(const QRect& area, const QString& filePath) override
    {
        const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
        if (ffmpeg.isEmpty())
            return {false, QStringLiteral("Screen movies need the program ffmpeg (apt install ffmpeg).")};
        m_file = filePath;
        m_process = std::make_unique<QProcess>();
        m_process->setProcessChannelMode(QProcess::SeparateChannels);
        m_process->start(ffmpeg, argumentsFor(area, qEnvironmentVariable("DISPLAY"), filePath));
        if (!m_process->waitForStarted(-1)) {
            m_process.reset();
            return {false, QStringLiteral("The program ffmpeg could not be started.")};
        }
        return {true, {}};
    }

    Result stop() override
    {
        if (!m_process)
            return {false, QStringLiteral("No screen movie is being recorded.")};
        // Stopped before its file is there, ffmpeg leaves a movie without a single picture and ends
        // well: it gets the moment it needs to start (about 1.5 s) first.
        QElapsedTimer starting;
        starting.start();
        while (m_process->state() != QProcess::NotRunning && !QFileInfo::exists(m_file) &&
               starting.elapsed() < kStartWaitMs)
            m_process->waitForFinished(20);
        if (m_process->state() != QProcess::NotRunning) {
            m_process->write("q");
            m_process->closeWriteChannel();
            if (!m_process->waitForFinished(kStopWaitMs)) {
                m_process->terminate();
                if (!m_process->waitForFinished(kStopWaitMs)) {
                    m_process->kill();
                    m_process->waitForFinished(-1);
                }
            }
        }
        const QStringList lines =
            QString::fromLocal8Bit(m_process->readAllStandardError()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const bool ended = m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
        m_process.reset();
        if (ended && QFileInfo(m_file).isFile() && QFileInfo(m_file).size() > 0)
            return {true, {}};
        QFile::remove(m_file);
        return {false, lines.isEmpty() ? QStringLiteral("ffmpeg made no movie.") : lines.last().trimmed()};
    }

    bool isRecording() const override { return m_process && m_process->state() != QProcess::NotRunning; }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_file;
};

} // namespace

std::unique_ptr<ScreenRecorder> ScreenRecorder::create(Backend backend)
{
    if (backend == Backend::Automatic)
        backend = detail::desktopBackendIsFake() ? Backend::Fake : Backend::Process;
    if (backend == Backend::Fake)
        return std::make_unique<FakeScreenRecorder>();
    return std::make_unique<ProcessScreenRecorder>();
}

ScreenRecorder::~ScreenRecorder() = default;

QStringList ScreenRecorder::argumentsFor(const QRect& area, const QString& display, const QString& filePath)
{
    // H.264 with 4:2:0 needs even sides.
    const int w = qMax(2, area.width() & ~1);
    const int h = qMax(2, area.height() & ~1);
    return {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
            QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-framerate"), QStringLiteral("15"),
            QStringLiteral("-video_size"), QStringLiteral("%1x%2").arg(w).arg(h), QStringLiteral("-i"),
            QStringLiteral("%1+%2,%3").arg(display).arg(area.x()).arg(area.y()), QStringLiteral("-c:v"),
            QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"),
            QStringLiteral("mov"), filePath};
}

ScreenRecorder::Result FakeScreenRecorder::start(const QRect& a, const QString& filePath)
{
    if (failStart)
        return {false, QStringLiteral("Screen movies need the program ffmpeg (apt install ffmpeg).")};
    area = a;
    file = filePath;
    m_recording = true;
    return {true, {}};
}

ScreenRecorder::Result FakeScreenRecorder::stop()
{
    m_recording = false;
    if (failStop)
        return {false, QStringLiteral("x11grab: cannot open display")};
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write("moov") != 4)
        return {false, QStringLiteral("could not write ") + file};
    return {true, {}};
}

} // namespace platform
