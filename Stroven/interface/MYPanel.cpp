#include "Stroven/interface/MYPanel.h"

#include "Stroven/interface/DeactivationHiding_p.h"
#include "platform/events/WindowNotifications.h"

#include <QEvent>

namespace stroven {

MYPanel::MYPanel(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags | Qt::Tool)
{
    platform::WindowNotifications::install();
    m_hiding = new detail::DeactivationHiding(this);
}

MYPanel::~MYPanel() = default;

bool MYPanel::hidesOnDeactivate() const
{
    return m_hiding->isOn();
}

void MYPanel::setHidesOnDeactivate(bool on)
{
    m_hiding->setOn(on);
}

void MYPanel::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        QWidget* editor = focusWidget();
        if (editor && editor != this)
            setFocus(Qt::OtherFocusReason);
    }
    QWidget::changeEvent(event);
}

} // namespace stroven
