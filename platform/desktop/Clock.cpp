#include "platform/desktop/Clock.h"

#include "platform/desktop/VirtualClock.h"
#include "platform/events/TimedCalls.h"

#include <QDateTime>
#include <QHash>

#include <cmath>
#include <limits>

namespace platform {

namespace {

// One call of the real clock: a small object that TimedCalls calls by name, so the call waits for the
// default mode as every timed call does. Destroying it cancels the call.
class Alarm : public QObject
{
    Q_OBJECT
public:
    Alarm(QObject* context, std::function<void()> fn, bool repeating, std::function<void()> done)
        : m_context(context), m_hasContext(context != nullptr), m_fn(std::move(fn)),
          m_repeating(repeating), m_done(std::move(done))
    {
    }
    Q_INVOKABLE void fire()
    {
        if (m_hasContext && !m_context) {
            finish();
            return;
        }
        if (!m_repeating) {
            // Taken out first: the call may cancel or make calls of its own.
            auto fn = std::move(m_fn);
            finish();
            fn();
            return;
        }
        m_fn();
    }

private:
    void finish()
    {
        if (m_done)
            m_done();
        deleteLater();
    }

    QPointer<QObject> m_context;
    bool m_hasContext;
    std::function<void()> m_fn;
    bool m_repeating;
    std::function<void()> m_done;
};

class RealClock : public Clock
{
public:
    ~RealClock() override { qDeleteAll(m_alarms); }

    double now() const override { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

    quint64 callAfter(QObject* context, double seconds, std::function<void()> fn) override
    {
        return schedule(context, seconds, std::move(fn), false);
    }
    quint64 callEvery(QObject* context, double seconds, std::function<void()> fn) override
    {
        return schedule(context, seconds, std::move(fn), true);
    }
    bool cancel(quint64 id) override
    {
        Alarm* alarm = m_alarms.take(id);
        if (!alarm)
            return false;
        delete alarm;
        return true;
    }
    int pendingCount() const override { return int(m_alarms.size()); }

private:
    quint64 schedule(QObject* context, double seconds, std::function<void()> fn, bool repeating)
    {
        const quint64 id = m_nextId++;
        auto* alarm = new Alarm(context, std::move(fn), repeating, [this, id] { m_alarms.remove(id); });
        m_alarms.insert(id, alarm);
        auto& calls = TimedCalls::instance();
        const bool ok = repeating ? calls.callEvery(alarm, "fire", {}, seconds)
                                  : calls.callAfter(alarm, "fire", {}, seconds);
        if (!ok) {
            m_alarms.remove(id);
            delete alarm;
            return 0;
        }
        return id;
    }

    quint64 m_nextId = 1;
    QHash<quint64, Alarm*> m_alarms;
};

std::unique_ptr<Clock>& sharedClock()
{
    static std::unique_ptr<Clock> clock;
    return clock;
}

} // namespace

Clock::~Clock() = default;

std::unique_ptr<Clock> Clock::create(Backend backend)
{
    if (backend == Backend::Virtual)
        return std::make_unique<VirtualClock>();
    return std::make_unique<RealClock>();
}

Clock& Clock::shared()
{
    auto& clock = sharedClock();
    if (!clock)
        clock = create();
    return *clock;
}

void Clock::setShared(std::unique_ptr<Clock> clock)
{
    sharedClock() = std::move(clock);
}

VirtualClock::VirtualClock(double start) : m_now(start) {}

quint64 VirtualClock::schedule(QObject* context, double seconds, double interval,
                               std::function<void()> fn)
{
    const quint64 id = m_nextId++;
    m_calls.emplace(id, Call{m_now + std::max(0.0, seconds), interval, context, context != nullptr,
                             std::move(fn)});
    return id;
}

quint64 VirtualClock::callAfter(QObject* context, double seconds, std::function<void()> fn)
{
    return schedule(context, seconds, 0, std::move(fn));
}

quint64 VirtualClock::callEvery(QObject* context, double seconds, std::function<void()> fn)
{
    return schedule(context, seconds, seconds > 0 ? seconds : 0.001, std::move(fn));
}

bool VirtualClock::cancel(quint64 id)
{
    return m_calls.erase(id) > 0;
}

int VirtualClock::pendingCount() const
{
    int n = 0;
    for (const auto& [id, call] : m_calls)
        n += (!call.hasContext || call.context) ? 1 : 0;
    return n;
}

double VirtualClock::nextDue() const
{
    double next = 0;
    for (const auto& [id, call] : m_calls)
        if (next == 0 || call.due < next)
            next = call.due;
    return next;
}

void VirtualClock::advance(double seconds)
{
    const double end = m_now + seconds;
    for (;;) {
        // The earliest due call; ids break ties so calls of one time run in the order made.
        auto best = m_calls.end();
        for (auto it = m_calls.begin(); it != m_calls.end(); ++it)
            if (it->second.due <= end && (best == m_calls.end() || it->second.due < best->second.due))
                best = it;
        if (best == m_calls.end())
            break;
        m_now = std::max(m_now, best->second.due);
        if (best->second.hasContext && !best->second.context) {
            m_calls.erase(best);
            continue;
        }
        std::function<void()> fn;
        if (best->second.interval > 0) {
            best->second.due += best->second.interval;
            fn = best->second.fn;
        } else {
            fn = std::move(best->second.fn);
            m_calls.erase(best);
        }
        fn();
    }
    m_now = end;
}

} // namespace platform

#include "Clock.moc"
