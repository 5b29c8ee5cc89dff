#include "Stroven/interface/NSMenuItem_ext.h"

#include "Stroven/foundation/mymacros_cocoa.h"

#include <QAction>

namespace stroven::NSMenuItem_ext {

bool isSeparatorItem(const QAction* self)
{
    return self && (self->isSeparator() || menu_item_is_separator(self));
}

} // namespace stroven::NSMenuItem_ext
