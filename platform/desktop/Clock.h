#pragma once
// Wall time and calls after a delay, behind one engine so that tests can run time by hand. The real
// clock reads the system time and runs its calls as timed calls do (only in the event loop's default
// mode, so never while a menu or a modal dialog is up); the virtual clock (VirtualClock) runs them
// when a test advances it.

#include <QObject>

#include <functional>
#include <memory>

namespace platform {

class Clock
{
public:
    enum class Backend { Real, Virtual };

    static std::unique_ptr<Clock> create(Backend backend = Backend::Real);
    // The process-wide clock, a real one unless a test put another in place.
    static Clock& shared();
    // nullptr goes back to a real clock on next use.
    static void setShared(std::unique_ptr<Clock> clock);

    virtual ~Clock();

    // Seconds since 1970.
    virtual double now() const = 0;

    // Calls fn once, `seconds` from now; dropped when context is destroyed first. Answers an id (> 0)
    // for cancel().
    virtual quint64 callAfter(QObject* context, double seconds, std::function<void()> fn) = 0;
    // Calls fn every `seconds` until cancelled or until context is destroyed.
    virtual quint64 callEvery(QObject* context, double seconds, std::function<void()> fn) = 0;
    // False when no such call is pending (it ran, or was cancelled).
    virtual bool cancel(quint64 id) = 0;
    virtual int pendingCount() const = 0;

protected:
    Clock() = default;
};

} // namespace platform
