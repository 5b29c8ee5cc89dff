#pragma once
// A clock that stands still until a test advances it; due calls run in the order of their times
// (then of their making) while it advances, and a call may make further calls that fall in the same
// stretch.

#include "platform/desktop/Clock.h"

#include <QPointer>

#include <map>

namespace platform {

class VirtualClock : public Clock
{
public:
    explicit VirtualClock(double start = 1.8e9);

    double now() const override { return m_now; }
    quint64 callAfter(QObject* context, double seconds, std::function<void()> fn) override;
    quint64 callEvery(QObject* context, double seconds, std::function<void()> fn) override;
    bool cancel(quint64 id) override;
    int pendingCount() const override;

    // Moves time forward, running every call that falls due on the way.
    void advance(double seconds);
    // The time of the next pending call; 0 when none.
    double nextDue() const;

private:
    struct Call
    {
        double due = 0;
        double interval = 0; // > 0 for repeating calls
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> fn;
    };
    quint64 schedule(QObject* context, double seconds, double interval, std::function<void()> fn);

    double m_now;
    quint64 m_nextId = 1;
    std::map<quint64, Call> m_calls;
};

} // namespace platform
