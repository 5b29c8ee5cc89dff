#pragma once
// Screen movies: ffmpeg records an area of the X display into a file until it is stopped ("q" on its
// input, then terminate and kill if it does not end). The fake stands in for tests.

#include <QProcess>
#include <QRect>
#include <QString>

#include <memory>

namespace platform {

class ScreenRecorder
{
public:
    struct Result
    {
        bool ok = false;
        QString error; // for the user: what is missing or what went wrong
    };

    // Automatic: TESSIVAR_WINDOW_SYSTEM "fake" gives the fake, else ffmpeg.
    enum class Backend { Automatic, Process, Fake };
    static std::unique_ptr<ScreenRecorder> create(Backend backend = Backend::Automatic);
    virtual ~ScreenRecorder();

    // Starts recording the area (root-window pixels; width and height made even) into the file.
    virtual Result start(const QRect& area, const QString& filePath) = 0;
    // Ends the recording, once ffmpeg has begun its file; ok when a movie file was left. A partial file
    // is removed on failure.
    virtual Result stop() = 0;
    virtual bool isRecording() const = 0;

    // ffmpeg's arguments for the area of the display.
    static QStringList argumentsFor(const QRect& area, const QString& display, const QString& filePath);

protected:
    ScreenRecorder() = default;
};

class FakeScreenRecorder : public ScreenRecorder
{
public:
    Result start(const QRect& area, const QString& filePath) override;
    Result stop() override;
    bool isRecording() const override { return m_recording; }

    bool failStart = false;
    bool failStop = false;
    QRect area;
    QString file;

private:
    bool m_recording = false;
};

} // namespace platform
