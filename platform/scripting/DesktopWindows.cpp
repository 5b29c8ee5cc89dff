#include "platform/scripting/DesktopWindows.h"

#include "platform/desktop/FakeWindowSystem.h"
#include "platform/desktop/WindowSystem.h"

#include <algorithm>

namespace platform {

namespace detail {
// The X11 side: text properties of a window, and the request that brings it to the front.
QVariantMap x11WindowTextProperties(quint32 id);
bool x11ActivateWindow(quint32 id);
} // namespace detail

namespace {

std::shared_ptr<WindowListProvider>& currentListProvider()
{
    static std::shared_ptr<WindowListProvider> provider;
    return provider;
}

FrontWindowInfo infoOf(const WindowInfo& w)
{
    FrontWindowInfo info;
    info.title = w.title;
    info.pid = w.pid > 0 ? w.pid : 0;
    info.windowId = w.id;
    info.wmClass = w.resourceClass;
    info.wmInstance = w.resourceName;
    return info;
}

bool isFake(WindowSystem& ws)
{
    return dynamic_cast<FakeWindowSystem*>(&ws) != nullptr;
}

class DesktopWindows final : public FrontWindowInfoProvider, public WindowListProvider
{
public:
    std::optional<FrontWindowInfo> frontWindow() override
    {
        WindowSystem& ws = WindowSystem::shared();
        const quint32 id = ws.activeWindow();
        const std::optional<WindowInfo> w = id ? ws.window(id) : std::nullopt;
        if (!w)
            return std::nullopt;
        FrontWindowInfo info = infoOf(*w);
        if (!isFake(ws))
            info.properties = detail::x11WindowTextProperties(id);
        return info;
    }

    QList<FrontWindowInfo> windows() override
    {
        QList<FrontWindowInfo> out;
        const QList<WindowInfo> all = WindowSystem::shared().windows();
        for (const WindowInfo& w : all) {
            if (w.layer == 0)
                out.append(infoOf(w));
        }
        return out;
    }

    bool activateWindow(quint32 id) override
    {
        // Only application windows: no docks, menus or desktop backgrounds.
        const QList<FrontWindowInfo> listed = windows();
        if (id == 0 || std::none_of(listed.cbegin(), listed.cend(),
                                    [id](const FrontWindowInfo& w) { return w.windowId == id; }))
            return false;
        WindowSystem& ws = WindowSystem::shared();
        if (auto* fake = dynamic_cast<FakeWindowSystem*>(&ws)) {
            fake->setActiveWindow(id);
            return true;
        }
        return detail::x11ActivateWindow(id);
    }
};

std::shared_ptr<DesktopWindows> desktopWindows()
{
    static const std::shared_ptr<DesktopWindows> windows = std::make_shared<DesktopWindows>();
    return windows;
}

} // namespace

bool FakeWindowListProvider::activateWindow(quint32 id)
{
    const auto it = std::find_if(m_windows.begin(), m_windows.end(),
                                 [id](const FrontWindowInfo& w) { return w.windowId == id; });
    if (it == m_windows.end())
        return false;
    m_activated.append(id);
    std::rotate(m_windows.begin(), it, it + 1);
    return true;
}

std::shared_ptr<WindowListProvider> windowListProvider()
{
    return currentListProvider();
}

void setWindowListProvider(std::shared_ptr<WindowListProvider> provider)
{
    currentListProvider() = std::move(provider);
}

std::shared_ptr<FrontWindowInfoProvider> desktopFrontWindowInfoProvider()
{
    return desktopWindows();
}

std::shared_ptr<WindowListProvider> desktopWindowListProvider()
{
    return desktopWindows();
}

void installDesktopWindowProviders()
{
    if (!frontWindowInfoProvider())
        setFrontWindowInfoProvider(desktopFrontWindowInfoProvider());
    if (!windowListProvider())
        setWindowListProvider(desktopWindowListProvider());
}

} // namespace platform
