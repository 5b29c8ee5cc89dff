#include "platform/events/TimedCalls.h"

#include "platform/events/MainThread_p.h"
#include "platform/events/MethodInvoker.h"
#include "platform/events/ModeTracker.h"

#include <QLoggingCategory>
#include <QThread>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
Q_LOGGING_CATEGORY(lcEvents, "platform.events", QtInfoMsg)

int delayMs(double seconds)
{
    if (!(seconds > 0)) // also NaN
        return 0;
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}
} // namespace

namespace platform {

TimedCalls& TimedCalls::instance()
{
    static TimedCalls* calls = detail::onMainThread(new TimedCalls);
    return *calls;
}

TimedCalls::TimedCalls(QObject* parent)
    : QObject(parent)
{
}

bool TimedCalls::callAfter(QObject* target, QByteArrayView method, const QVariantList& args, double seconds,
                           Pending pending)
{
    return schedule(target, method, args, seconds, false, pending);
}

bool TimedCalls::callEvery(QObject* target, QByteArrayView method, const QVariantList& args, double seconds)
{
    return schedule(target, method, args, seconds, true, Pending::Keep);
}

bool TimedCalls::schedule(QObject* target, QByteArrayView method, const QVariantList& args, double seconds,
                          bool repeating, Pending pending)
{
    if (!target) {
        qCWarning(lcEvents) << "timed call of" << method << "without a target";
        return false;
    }
    if (!findMethod(target, method).isValid()) {
        qCWarning(lcEvents) << target->metaObject()->className() << "has no method" << method
                            << "for a timed call";
        return false;
    }
    if (QThread::currentThread() != thread()) {
        // The registry belongs to the main thread; calls asked for elsewhere are scheduled there.
        QPointer<QObject> guard(target);
        const QByteArray name = method.toByteArray();
        QMetaObject::invokeMethod(
            this,
            [=, this] {
                if (guard)
                    schedule(guard, name, args, seconds, repeating, pending);
            },
            Qt::QueuedConnection);
        return true;
    }
    if (pending == Pending::Replace)
        cancel(target, method);

    Call call;
    call.id = m_nextId++;
    call.target = target;
    call.targetKey = target;
    call.method = method.toByteArray();
    call.args = args;
    for (const QVariant& a : args) {
        if (a.metaType().flags().testFlag(QMetaType::PointerToQObject))
            call.objectArgs.append(a.value<QObject*>());
    }
    call.repeating = repeating;
    const int ms = delayMs(seconds);
    call.timerId = startTimer(repeating ? std::max(ms, 1) : ms, Qt::PreciseTimer);
    call.destroyedConnection =
        connect(target, &QObject::destroyed, this, [this, target] { dropTarget(target); });
    m_calls.push_back(std::move(call));
    return true;
}

std::size_t TimedCalls::indexOf(quint64 id) const
{
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
        if (m_calls[i].id == id)
            return i;
    }
    return m_calls.size();
}

void TimedCalls::eraseAt(std::size_t index)
{
    Call& c = m_calls[index];
    if (c.timerId)
        killTimer(c.timerId);
    disconnect(c.destroyedConnection);
    m_calls.erase(m_calls.begin() + static_cast<std::ptrdiff_t>(index));
}

bool TimedCalls::cancel(const QObject* target, QByteArrayView method)
{
    for (std::size_t i = 0; i < m_calls.size(); ++i) {
        const Call& c = m_calls[i];
        if (!c.repeating && c.targetKey == target && c.method == method) {
            eraseAt(i);
            return true;
        }
    }
    return false;
}

int TimedCalls::cancelAll(const QObject* target)
{
    int n = 0;
    for (std::size_t i = m_calls.size(); i-- > 0;) {
        if (!m_calls[i].repeating && m_calls[i].targetKey == target) {
            eraseAt(i);
            ++n;
        }
    }
    return n;
}

int TimedCalls::pendingCount(const QObject* target, QByteArrayView method) const
{
    int n = 0;
    for (const Call& c : m_calls) {
        if (!c.repeating && (!target || c.targetKey == target) && (method.isNull() || c.method == method))
            ++n;
    }
    return n;
}

void TimedCalls::dropTarget(const QObject* target)
{
    for (std::size_t i = m_calls.size(); i-- > 0;) {
        if (m_calls[i].targetKey == target)
            eraseAt(i);
    }
}

void TimedCalls::timerEvent(QTimerEvent* event)
{
    for (Call& c : m_calls) {
        if (c.timerId != event->timerId())
            continue;
        if (!c.repeating) {
            killTimer(c.timerId);
            c.timerId = 0;
        }
        // A repeating call whose ticks pass while it waits runs once when the default mode is back.
        if (c.due)
            return;
        c.due = true;
        const quint64 id = c.id;
        ModeTracker::instance().whenDefault(this, [this, id] { run(id); });
        return;
    }
    QObject::timerEvent(event);
}

void TimedCalls::run(quint64 id)
{
    const std::size_t index = indexOf(id);
    if (index == m_calls.size())
        return; // cancelled while it waited
    Call& c = m_calls[index];
    c.due = false;
    QPointer<QObject> target = c.target;
    const QByteArray method = c.method;
    const QVariantList args = c.args;
    bool argumentsAlive = true;
    for (const QPointer<QObject>& o : std::as_const(c.objectArgs))
        argumentsAlive = argumentsAlive && !o.isNull();
    // The single-shot record leaves the registry before the call, so the method may ask for itself again.
    if (!c.repeating || !target || !argumentsAlive)
        eraseAt(index);
    if (!target)
        return;
    if (!argumentsAlive) {
        qCDebug(lcEvents) << "timed call of" << method << "dropped: an argument was destroyed";
        return;
    }
    if (!invokeMethod(target, method, args))
        qCWarning(lcEvents) << "timed call of" << method << "failed";
}

} // namespace platform
