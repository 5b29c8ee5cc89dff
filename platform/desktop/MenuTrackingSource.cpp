#include "platform/desktop/MenuTrackingSource.h"

#include "platform/desktop/DesktopBackend_p.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>


namespace platform {

namespace detail {
std::unique_ptr<MenuTrackingSource> makeX11MenuTrackingSource();
} // namespace detail

std::unique_ptr<MenuTrackingSource> MenuTrackingSource::create(Backend backend)
{
    if (backend == Backend::Automatic)
        backend = detail::desktopBackendIsFake() ? Backend::Fake : Backend::X11;
    if (backend == Backend::Fake)
        return std::make_unique<FakeMenuTrackingSource>();
    return detail::makeX11MenuTrackingSource();
}

MenuTrackingSource::~MenuTrackingSource()
{
    if (m_started && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

bool MenuTrackingSource::start()
{
    if (!m_started) {
        m_started = true;
        // Show and hide of every QMenu pass through the application's filter: no menu needs to be
        // registered one by one.
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }
    return startWatching();
}

bool MenuTrackingSource::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && qobject_cast<QMenu*>(watched)) {
        const bool was = isTracking();
        if (type == QEvent::Show) {
            if (!m_connectedMenus.contains(watched)) {
                // A menu deleted while shown sends no hide event.
                m_connectedMenus.insert(watched);
                connect(watched, &QObject::destroyed, this, [this, watched] {
                    m_connectedMenus.remove(watched);
                    const bool before = isTracking();
                    if (m_ownMenus.remove(watched))
                        update(before);
                });
            }
            m_ownMenus.insert(watched);
        } else {
            m_ownMenus.remove(watched);
        }
        update(was);
    }
    return false;
}

void MenuTrackingSource::setForeignMenuCount(int count)
{
    const bool was = isTracking();
    m_foreignMenus = std::max(0, count);
    update(was);
}

void MenuTrackingSource::update(bool wasTracking)
{
    const bool now = isTracking();
    if (now && !wasTracking)
        Q_EMIT menuTrackingBegan();
    else if (!now && wasTracking)
        Q_EMIT menuTrackingEnded();
}

} // namespace platform
