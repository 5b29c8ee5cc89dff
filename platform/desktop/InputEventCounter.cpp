#include "platform/desktop/InputEventCounter.h"

#include "platform/desktop/FakeInputEventCounter.h"

#include <QLoggingCategory>
#include <QMutex>

namespace platform {

namespace detail {
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)
std::unique_ptr<InputEventCounter> makeX11InputEventCounter();
} // namespace detail

namespace {

QMutex& sharedLock()
{
    static QMutex lock;
    return lock;
}

std::unique_ptr<InputEventCounter>& sharedEngine()
{
    static std::unique_ptr<InputEventCounter> engine;
    return engine;
}

} // namespace

InputEventCounter::~InputEventCounter() = default;

std::unique_ptr<InputEventCounter> InputEventCounter::create(Backend backend)
{
    if (backend == Backend::Automatic) {
        const QByteArray choice = qgetenv("TESSIVAR_INPUT_COUNTER").trimmed().toLower();
        if (choice == "fake")
            backend = Backend::Fake;
        else if (choice.isEmpty() || choice == "x11")
            backend = Backend::X11;
        else {
            qCWarning(detail::lcDesktop, "unknown TESSIVAR_INPUT_COUNTER \"%s\", using x11",
                      choice.constData());
            backend = Backend::X11;
        }
    }
    if (backend == Backend::Fake)
        return std::make_unique<FakeInputEventCounter>();
    return detail::makeX11InputEventCounter();
}

InputEventCounter& InputEventCounter::shared()
{
    QMutexLocker locker(&sharedLock());
    std::unique_ptr<InputEventCounter>& engine = sharedEngine();
    if (!engine)
        engine = create();
    return *engine;
}

void InputEventCounter::setShared(std::unique_ptr<InputEventCounter> engine)
{
    QMutexLocker locker(&sharedLock());
    sharedEngine() = std::move(engine);
}

int InputEventCounter::weight(Kind kind)
{
    switch (kind) {
    case Kind::KeyUp:
    case Kind::ScrollWheel:
    case Kind::OtherMouseDown:
        return 1;
    default:
        return 10;
    }
}

qint64 InputEventCounter::weightedCount()
{
    qint64 sum = 0;
    for (int k = 0; k < kKindCount; ++k) {
        const auto kind = Kind(k);
        sum += qint64(count(kind)) * weight(kind);
    }
    return sum;
}

} // namespace platform
