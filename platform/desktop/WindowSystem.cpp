#include "platform/desktop/WindowSystem.h"

#include "platform/desktop/FakeWindowSystem.h"

#include <QLoggingCategory>
#include <QMutex>

namespace platform {

namespace detail {
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
std::unique_ptr<WindowSystem> makeX11WindowSystem();
} // namespace detail

namespace {

QMutex& sharedLock()
{
    static QMutex lock;
    return lock;
}

std::unique_ptr<WindowSystem>& sharedEngine()
{
    static std::unique_ptr<WindowSystem> engine;
    return engine;
}

} // namespace

WindowSystem::~WindowSystem() = default;

std::unique_ptr<WindowSystem> WindowSystem::create(Backend backend)
{
    if (backend == Backend::Automatic) {
        const QByteArray choice = qgetenv("TESSIVAR_WINDOW_SYSTEM").trimmed().toLower();
        if (choice == "fake")
            backend = Backend::Fake;
        else if (choice.isEmpty() || choice == "x11")
            backend = Backend::X11;
        else {
            qCWarning(detail::lcDesktop, "unknown TESSIVAR_WINDOW_SYSTEM \"%s\", using x11",
                      choice.constData());
            backend = Backend::X11;
        }
    }
    if (backend == Backend::Fake)
        return std::make_unique<FakeWindowSystem>();
    return detail::makeX11WindowSystem();
}

WindowSystem& WindowSystem::shared()
{
    QMutexLocker locker(&sharedLock());
    std::unique_ptr<WindowSystem>& engine = sharedEngine();
    if (!engine)
        engine = create();
    return *engine;
}

void WindowSystem::setShared(std::unique_ptr<WindowSystem> engine)
{
    QMutexLocker locker(&sharedLock());
    sharedEngine() = std::move(engine);
}

qint64 WindowSystem::frontProcessId()
{
    const quint32 active = activeWindow();
    if (!active)
        return -1;
    const std::optional<WindowInfo> w = window(active);
    return w ? w->pid : -1;
}

} // namespace platform
