#pragma once
// The time one plug-in call may take, shared by everything the call does.

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

namespace platform::detail {

class CallBudget
{
public:
    using Clock = std::chrono::steady_clock;

    explicit CallBudget(std::chrono::milliseconds budget) : m_deadline(Clock::now() + budget) {}

    Clock::time_point deadline() const { return m_deadline; }
    bool expired() const { return Clock::now() >= m_deadline; }
    // Whole milliseconds left, 0 once the budget is spent.
    int remainingMs() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - Clock::now()).count();
        return int(std::clamp<qint64>(left, 0, std::numeric_limits<int>::max()));
    }

private:
    Clock::time_point m_deadline;
};

// Calls onExpiry from its own thread when the deadline passes before the watchdog is destroyed.
class Watchdog
{
public:
    Watchdog(CallBudget::Clock::time_point deadline, std::function<void()> onExpiry)
        : m_thread([this, deadline, onExpiry = std::move(onExpiry)] {
              std::unique_lock lock(m_mutex);
              if (!m_cv.wait_until(lock, deadline, [this] { return m_done; }))
                  onExpiry();
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = false;
    std::thread m_thread; // last: starts once the members it uses exist
};

} // namespace platform::detail
