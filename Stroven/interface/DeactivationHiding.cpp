#include "Stroven/interface/DeactivationHiding_p.h"

#include <QGuiApplication>

namespace stroven::detail {

DeactivationHiding::DeactivationHiding(QWidget* window) : QObject(window), m_window(window)
{
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, &DeactivationHiding::applicationStateChanged);
}

void DeactivationHiding::setOn(bool on)
{
    m_on = on;
    if (!on)
        m_hiddenByDeactivation = false;
}

void DeactivationHiding::applicationStateChanged(Qt::ApplicationState state)
{
    if (!m_on || !m_window)
        return;
    if (state == Qt::ApplicationActive) {
        if (m_hiddenByDeactivation)
            m_window->show();
        m_hiddenByDeactivation = false;
    } else if (m_window->isVisible()) {
        m_hiddenByDeactivation = true;
        m_window->hide();
    }
}

} // namespace stroven::detail
