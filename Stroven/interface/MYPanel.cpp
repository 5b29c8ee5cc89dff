#include "Stroven/interface/MYPanel.h"

#include "platform/events/WindowNotifications.h"

#include <QEvent>

namespace stroven {

MYPanel::MYPanel(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags | Qt::Tool)
{
    platform::WindowNotifications::install();
}

MYPanel::~MYPanel() = default;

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
