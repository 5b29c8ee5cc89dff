#pragma once
// An input-event counter whose counts tests set by hand.

#include "platform/desktop/InputEventCounter.h"

#include <array>

namespace platform {

class FakeInputEventCounter : public InputEventCounter
{
public:
    void add(Kind kind, quint64 n = 1) { m_counts[size_t(kind)] += n; }
    void setAvailable(bool available) { m_available = available; }

    bool isAvailable() override { return m_available; }
    quint64 count(Kind kind) override { return m_counts[size_t(kind)]; }

private:
    std::array<quint64, kKindCount> m_counts{};
    bool m_available = true;
};

} // namespace platform
