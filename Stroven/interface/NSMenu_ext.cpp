#include "Stroven/interface/NSMenu_ext.h"

#include "Stroven/foundation/mymacros_cocoa.h"

#include <QMenu>
#include <QWidget>

namespace stroven::NSMenu_ext {

void popUpMenu(QMenu* self, QWidget* view)
{
    if (!self || !view)
        return;
    menu_mark_separators(self);
    self->popup(view->mapToGlobal(QPoint(0, 0)));
}

} // namespace stroven::NSMenu_ext
