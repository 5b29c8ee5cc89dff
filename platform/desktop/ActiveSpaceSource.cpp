#include "platform/desktop/ActiveSpaceSource.h"

#include "platform/desktop/DesktopBackend_p.h"

namespace platform {

namespace detail {
std::unique_ptr<ActiveSpaceSource> makeX11ActiveSpaceSource();
} // namespace detail

std::unique_ptr<ActiveSpaceSource> ActiveSpaceSource::create(Backend backend)
{
    if (backend == Backend::Automatic)
        backend = detail::desktopBackendIsFake() ? Backend::Fake : Backend::X11;
    if (backend == Backend::Fake)
        return std::make_unique<FakeActiveSpaceSource>();
    return detail::makeX11ActiveSpaceSource();
}

ActiveSpaceSource::~ActiveSpaceSource() = default;

bool ActiveSpaceSource::isWindowOnActiveSpace(quint32 windowId)
{
    if (windowId == 0)
        return true;
    const std::optional<quint32> current = currentDesktop();
    const std::optional<quint32> own = windowDesktop(windowId);
    if (!current || !own || *current == kAllDesktops || *own == kAllDesktops)
        return true;
    return *current == *own;
}

void FakeActiveSpaceSource::setCurrentDesktop(std::optional<quint32> desktop)
{
    const bool changed = desktop != m_current;
    m_current = desktop;
    if (changed)
        Q_EMIT activeSpaceDidChange();
}

void FakeActiveSpaceSource::setWindowDesktop(quint32 windowId, std::optional<quint32> desktop)
{
    if (desktop)
        m_windows.insert(windowId, *desktop);
    else
        m_windows.remove(windowId);
}

std::optional<quint32> FakeActiveSpaceSource::windowDesktop(quint32 windowId)
{
    const auto it = m_windows.constFind(windowId);
    if (it == m_windows.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace platform
