#include "platform/desktop/ScreenCaptureRunner.h"

#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/DesktopBackend_p.h"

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

} // namespace

std::unique_ptr<ScreenCaptureRunner> ScreenCaptureRunner::create(Backend backend)
{
    if (backend == Backend::Automatic)
        backend = detail::desktopBackendIsFake() ? Backend::Fake : Backend::Process;
    if (backend == Backend::Fake)
        return std::make_unique<FakeScreenCaptureRunner>();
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
