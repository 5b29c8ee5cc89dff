#pragma once
// The interactive screen capture: a program that lets the user pick a part of the screen and writes
// it to a file. The program and its arguments are settings (user defaults "screencapture_program" and
// "screencapture_arguments", where the argument "%@" stands for the file); without them Debian's
// scrot with its selection mode. The program is started with its argument list, never through a
// shell, and waited for. The fake records what it was asked and writes a small image.

#include <QString>
#include <QStringList>

#include <memory>

namespace platform {

class ScreenCaptureRunner
{
public:
    enum class Backend { Automatic, Process, Overlay, Fake };

    static inline const QString kProgramKey = QStringLiteral("screencapture_program");
    static inline const QString kArgumentsKey = QStringLiteral("screencapture_arguments");
    static inline const QString kDefaultProgram = QStringLiteral("scrot");
    static QStringList defaultArguments() { return {QStringLiteral("--select"), QStringLiteral("--overwrite"), QStringLiteral("%@")}; }

    struct Result
    {
        bool ok = false;
        QString error; // for the user: what is missing or what went wrong
    };

    // Automatic: TESSIVAR_WINDOW_SYSTEM "fake" gives the fake; a program named in the settings, the
    // process runner; else our own overlay (ScreenAreaPicker), which writes the part as PNG.
    static std::unique_ptr<ScreenCaptureRunner> create(Backend backend = Backend::Automatic);
    virtual ~ScreenCaptureRunner();

    // Waits until the program ends; ok only when it ended well and the file exists.
    virtual Result capture(const QString& filePath) = 0;

    // The program and the arguments for filePath, as the settings say.
    static QString program();
    static QStringList argumentsFor(const QString& filePath);

protected:
    ScreenCaptureRunner() = default;
};

class FakeScreenCaptureRunner : public ScreenCaptureRunner
{
public:
    Result capture(const QString& filePath) override;

    QStringList captured;
    bool fail = false;
};

} // namespace platform
