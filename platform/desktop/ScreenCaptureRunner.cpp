#include "platform/desktop/ScreenCaptureRunner.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/DesktopBackend_p.h"
#include "platform/desktop/ScreenAreaPicker.h"
#include "platform/desktop/WindowSystem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace detail {
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
} // namespace detail

namespace {

class ProcessScreenCaptureRunner : public ScreenCaptureRunner
{
public:
    Result capture(const QString& filePath) override
    {
        const QString name = program();
        const QString executable = QStandardPaths::findExecutable(name);
        if (executable.isEmpty())
            return {false, QStringLiteral("No screen-capture program \"%1\" is installed. Install it (for scrot: "
                                          "apt install scrot) or name another program in the setting \"%2\".")
                               .arg(name, kProgramKey)};
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(executable, argumentsFor(filePath));
        if (!process.waitForStarted(-1))
            return {false, QStringLiteral("The screen-capture program \"%1\" could not be started.").arg(name)};
        process.waitForFinished(-1);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return {false, QStringLiteral("The screen-capture program \"%1\" ended with status %2.")
                               .arg(name)
                               .arg(process.exitCode())};
        if (!QFileInfo(filePath).isFile())
            return {false, QStringLiteral("The screen-capture program \"%1\" made no image.").arg(name)};
        return {true, {}};
    }
};

// The frame of the topmost window on screen at a root-window point.
QRect windowAt(const QPoint& point)
{
    WindowSystem& windows = WindowSystem::shared();
    if (!windows.isAvailable())
        return {};
    // Front to back; the picker itself (a bypassing window of ours) is not a candidate.
    const qint64 self = QCoreApplication::applicationPid();
    for (const WindowInfo& w : windows.windows())
        if (w.onScreen && w.layer == 0 && w.pid != self && w.bounds.contains(point))
            return w.bounds;
    return {};
}

class OverlayScreenCaptureRunner : public ScreenCaptureRunner
{
public:
    Result capture(const QString& filePath) override
    {
        ScreenAreaPicker picker(windowAt);
        QRect area;
        QImage part;
        QString error;
        if (!picker.pick(&area, &part, &error))
            return {false, error};
        if (!part.save(filePath, "PNG"))
            return {false, QStringLiteral("The picture could not be written to %1.").arg(filePath)};
        return {true, {}};
    }
};

} // namespace

std::unique_ptr<ScreenCaptureRunner> ScreenCaptureRunner::create(Backend backend)
{
    if (backend == Backend::Automatic) {
        if (detail::desktopBackendIsFake())
            backend = Backend::Fake;
        else
            backend = UserDefaults::standard().stringForKey(kProgramKey).trimmed().isEmpty() ? Backend::Overlay
                                                                                            : Backend::Process;
    }
    if (backend == Backend::Fake)
        return std::make_unique<FakeScreenCaptureRunner>();
    if (backend == Backend::Overlay)
        return std::make_unique<OverlayScreenCaptureRunner>();
    return std::make_unique<ProcessScreenCaptureRunner>();
}

ScreenCaptureRunner::~ScreenCaptureRunner() = default;

QString ScreenCaptureRunner::program()
{
    const QString name = UserDefaults::standard().stringForKey(kProgramKey).trimmed();
    return name.isEmpty() ? kDefaultProgram : name;
}

QStringList ScreenCaptureRunner::argumentsFor(const QString& filePath)
{
    QStringList arguments;
    const QVariantList set = UserDefaults::standard().arrayForKey(kArgumentsKey);
    for (const QVariant& a : set)
        arguments << a.toString();
    if (set.isEmpty())
        arguments = defaultArguments();
    bool placed = false;
    for (QString& a : arguments)
        if (a == QLatin1String("%@")) {
            a = filePath;
            placed = true;
        }
    if (!placed)
        arguments << filePath;
    return arguments;
}

ScreenCaptureRunner::Result FakeScreenCaptureRunner::capture(const QString& filePath)
{
    captured << filePath;
    if (fail)
        return {false, QStringLiteral("capture failed")};
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    if (!image.save(filePath, "PNG"))
        return {false, QStringLiteral("capture failed")};
    return {true, {}};
}

} // namespace platform
