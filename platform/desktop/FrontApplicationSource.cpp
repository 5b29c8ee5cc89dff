#include "platform/desktop/FrontApplicationSource.h"

#include "platform/desktop/FakeFrontApplicationSource.h"
#include "platform/events/MainThread_p.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>

namespace platform {

namespace detail {
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
std::unique_ptr<FrontApplicationSource> makeX11FrontApplicationSource();
} // namespace detail

namespace {

QMutex& sharedLock()
{
    static QMutex lock;
    return lock;
}

std::unique_ptr<FrontApplicationSource>& sharedSource()
{
    static std::unique_ptr<FrontApplicationSource> source;
    return source;
}

bool onMainThreadNow()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return !app || app->thread() == QThread::currentThread();
}

} // namespace

QVariantMap FrontApplication::userInfo() const
{
    QVariantMap info{
        {kApplicationNameKey, name},
        {kApplicationBundleIdentifierKey, applicationId},
        {kWindowIdKey, qlonglong(windowId)},
        {kWindowTitleKey, windowTitle},
        {kWindowInstanceKey, resourceName},
        {kWindowClassKey, resourceClass},
    };
    if (pid > 0)
        info.insert(kApplicationProcessIdentifierKey, int(pid));
    if (!executable.isEmpty())
        info.insert(kApplicationPathKey, executable);
    if (!desktopFile.isEmpty())
        info.insert(kDesktopFileKey, desktopFile);
    return info;
}

FrontApplicationSource::~FrontApplicationSource() = default;

std::unique_ptr<FrontApplicationSource> FrontApplicationSource::create(Backend backend)
{
    if (backend == Backend::Automatic) {
        const QByteArray choice = qgetenv("TESSIVAR_WINDOW_SYSTEM").trimmed().toLower();
        backend = choice == "fake" ? Backend::Fake : Backend::X11;
    }
    if (backend == Backend::Fake)
        return std::make_unique<FakeFrontApplicationSource>();
    return detail::makeX11FrontApplicationSource();
}

FrontApplicationSource& FrontApplicationSource::shared()
{
    QMutexLocker locker(&sharedLock());
    std::unique_ptr<FrontApplicationSource>& source = sharedSource();
    if (!source)
        source.reset(detail::onMainThread(create().release()));
    return *source;
}

void FrontApplicationSource::setShared(std::unique_ptr<FrontApplicationSource> source)
{
    if (source)
        detail::onMainThread(source.get());
    QMutexLocker locker(&sharedLock());
    sharedSource() = std::move(source);
}

bool FrontApplicationSource::start()
{
    if (m_started)
        return true;
    if (!onMainThreadNow()) {
        qCWarning(detail::lcDesktop, "the front application is watched from the main thread only");
        return false;
    }
    if (!isAvailable() || !startWatching())
        return false;
    m_started = true;
    m_last = current();
    return true;
}

void FrontApplicationSource::frontMayHaveChanged()
{
    if (!m_started)
        return;
    std::optional<FrontApplication> now = current();
    // No front window is a moment inside a switch, not a switch of its own.
    if (!now || (m_last && m_last->isSameApplication(*now)))
        return;
    m_last = now;
    Q_EMIT applicationSwitched(*now);
}

} // namespace platform
