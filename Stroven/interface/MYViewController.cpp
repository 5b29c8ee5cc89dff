#include "Stroven/interface/MYViewController.h"

#include "platform/widgets/Popover.h"

namespace stroven {

MYViewController::MYViewController(QObject* parent) : QObject(parent) {}

MYViewController::~MYViewController() = default;

void MYViewController::setParentPopover(platform::Popover* popover)
{
    m_parentPopover = popover;
}

platform::Popover* MYViewController::parentPopover() const
{
    return qobject_cast<platform::Popover*>(m_parentPopover.data());
}

void MYViewController::popoverClose(QObject* sender)
{
    Q_UNUSED(sender);
    if (platform::Popover* p = parentPopover())
        p->close();
}

} // namespace stroven
