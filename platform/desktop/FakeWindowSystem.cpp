#include "platform/desktop/FakeWindowSystem.h"

namespace platform {

void FakeWindowSystem::addWindow(const WindowInfo& info, const QImage& image)
{
    m_images.insert(info.id, image);
    for (WindowInfo& w : m_windows) {
        if (w.id == info.id) {
            w = info;
            return;
        }
    }
    m_windows.prepend(info);
}

void FakeWindowSystem::removeWindow(quint32 id)
{
    m_windows.removeIf([id](const WindowInfo& w) { return w.id == id; });
    m_images.remove(id);
}

void FakeWindowSystem::clear()
{
    m_windows.clear();
    m_images.clear();
    m_active = 0;
}

QList<WindowInfo> FakeWindowSystem::windows()
{
    return m_available ? m_windows : QList<WindowInfo>();
}

std::optional<WindowInfo> FakeWindowSystem::window(quint32 id)
{
    for (const WindowInfo& w : windows()) {
        if (w.id == id)
            return w;
    }
    return std::nullopt;
}

quint32 FakeWindowSystem::activeWindow()
{
    // Like a window manager, the active window is forgotten once it is gone.
    return window(m_active) ? m_active : 0;
}

QImage FakeWindowSystem::windowImage(quint32 id)
{
    const std::optional<WindowInfo> w = window(id);
    if (!w || !w->onScreen)
        return QImage();
    return m_images.value(id);
}

} // namespace platform
