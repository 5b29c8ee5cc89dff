#include "Stroven/interface/NSPopover_ext.h"

#include "platform/widgets/Popover.h"

#include <QWidget>

namespace stroven::NSPopover_ext {

void showRelativeTo(platform::Popover* self, QWidget* view)
{
    if (!self || !view)
        return;
    if (self->isShown())
        self->close();
    else
        self->showRelativeToRectOfView(view->rect(), view, Qt::RightEdge);
}

} // namespace stroven::NSPopover_ext
