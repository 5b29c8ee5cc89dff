#pragma once
// A front-application source that tests drive by hand: they say which application has the front, and
// the source reports switches as the real one does.

#include "platform/desktop/FrontApplicationSource.h"

namespace platform {

class FakeFrontApplicationSource : public FrontApplicationSource
{
public:
    // The front application from now on; nothing means no front window, as during a switch.
    void setFront(const std::optional<FrontApplication>& application);
    void setAvailable(bool available) { m_available = available; }

    bool isAvailable() override { return m_available; }
    std::optional<FrontApplication> current() override { return m_front; }

protected:
    bool startWatching() override { return true; }

private:
    std::optional<FrontApplication> m_front;
    bool m_available = true;
};

} // namespace platform
