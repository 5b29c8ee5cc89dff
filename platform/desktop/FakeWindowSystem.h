#pragma once
// A window system that tests fill by hand: windows in front-to-back order, each with an optional
// picture, and an active window.

#include "platform/desktop/WindowSystem.h"

#include <QHash>

namespace platform {

class FakeWindowSystem : public WindowSystem
{
public:
    // Puts the window in front of all others (or replaces the one with the same id, in place).
    void addWindow(const WindowInfo& info, const QImage& image = QImage());
    void removeWindow(quint32 id);
    void clear();
    void setActiveWindow(quint32 id) { m_active = id; }
    void setAvailable(bool available) { m_available = available; }

    bool isAvailable() override { return m_available; }
    QList<WindowInfo> windows() override;
    std::optional<WindowInfo> window(quint32 id) override;
    quint32 activeWindow() override;
    QImage windowImage(quint32 id) override;

private:
    QList<WindowInfo> m_windows; // front first
    QHash<quint32, QImage> m_images;
    quint32 m_active = 0;
    bool m_available = true;
};

} // namespace platform
