#pragma once
// The desktop's windows as scripts see them beyond the front one: the list of application windows,
// and the one change a script may make to the desktop, bringing one of them to the front (an opener
// plug-in that reopens a recorded window). Also the desktop's providers for both, over the
// process-wide window system.

#include "platform/scripting/FrontWindowInfo.h"

#include <QList>

#include <memory>

namespace platform {

class WindowListProvider
{
public:
    virtual ~WindowListProvider() = default;
    // Application windows, front to back, minimised ones included; no properties are read.
    virtual QList<FrontWindowInfo> windows() = 0;
    // Asks for the window to come to the front; false when it is not one of windows() or the request
    // cannot be made.
    virtual bool activateWindow(quint32 id) = 0;
};

// A list that tests fill by hand; activating a listed window moves it to the front.
class FakeWindowListProvider : public WindowListProvider
{
public:
    void setWindows(QList<FrontWindowInfo> windows) { m_windows = std::move(windows); }
    QList<FrontWindowInfo> windows() override { return m_windows; }
    bool activateWindow(quint32 id) override;
    const QList<quint32>& activated() const { return m_activated; }

private:
    QList<FrontWindowInfo> m_windows;
    QList<quint32> m_activated;
};

// The provider host.windows() and host.activateWindow() use; until one is set they answer null and
// false. Main thread only.
std::shared_ptr<WindowListProvider> windowListProvider();
void setWindowListProvider(std::shared_ptr<WindowListProvider> provider);

// Providers over WindowSystem::shared(), read afresh on every request. The front window carries a few
// text properties by their X11 names (_GTK_APPLICATION_ID, _GTK_UNIQUE_BUS_NAME,
// _GTK_WINDOW_OBJECT_PATH, _GTK_APPLICATION_OBJECT_PATH, _KDE_NET_WM_DESKTOP_FILE, WM_WINDOW_ROLE,
// WM_CLIENT_MACHINE) where the window sets them.
std::shared_ptr<FrontWindowInfoProvider> desktopFrontWindowInfoProvider();
std::shared_ptr<WindowListProvider> desktopWindowListProvider();
// Makes the desktop's providers the process-wide ones where none is set. Main thread only.
void installDesktopWindowProviders();

} // namespace platform
