#include "Stroven/interface/MYWindow.h"

#include "Stroven/interface/DeactivationHiding_p.h"
#include "Stroven/interface/autosave_name.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/events/WindowNotifications.h"

#include <QStringList>

namespace stroven {

MYWindow::MYWindow(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    platform::WindowNotifications::install();
    m_hiding = new detail::DeactivationHiding(this);
}

MYWindow::~MYWindow() = default;

QString MYWindow::frameKey(const QString& name)
{
    return QStringLiteral("NSWindow Frame ") + name;
}

void MYWindow::setFrameAutosaveName(const QString& name)
{
    // Resolved at once: the frame is restored under this name, so this is its first use.
    m_frameName = autosave_name_for_document(name);
    m_restored = false;
    if (isVisible())
        restoreFrame();
}

QString MYWindow::frameAutosaveName()
{
    m_frameName = autosave_name_for_document(m_frameName);
    return m_frameName;
}

bool MYWindow::hidesOnDeactivate() const
{
    return m_hiding->isOn();
}

void MYWindow::setHidesOnDeactivate(bool on)
{
    m_hiding->setOn(on);
}

void MYWindow::deferOrderFront()
{
    if (hidesOnDeactivate())
        hide();
}

void MYWindow::restoreDeferedOrder() {}

void MYWindow::saveFrame()
{
    if (!m_restored || !isVisible() || isMinimized())
        return;
    const QString name = frameAutosaveName();
    if (name.isEmpty())
        return;
    const QRect r = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
    platform::UserDefaults::standard().setObjectForKey(
        QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()), frameKey(name));
}

void MYWindow::restoreFrame()
{
    m_restored = true;
    const QString name = frameAutosaveName();
    if (name.isEmpty())
        return;
    const QStringList parts =
        platform::UserDefaults::standard().stringForKey(frameKey(name)).split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return;
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts.at(i).toInt(&ok);
        if (!ok)
            return;
    }
    if (v[2] > 0 && v[3] > 0)
        setGeometry(v[0], v[1], v[2], v[3]);
}

void MYWindow::showEvent(QShowEvent* event)
{
    if (!m_restored)
        restoreFrame();
    QMainWindow::showEvent(event);
}

void MYWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    saveFrame();
}

void MYWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    saveFrame();
}

} // namespace stroven
