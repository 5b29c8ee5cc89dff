#pragma once
// Drawers: whether one is open, and a re-layout after its parent window resized.

#include <QObject>

namespace platform {
class Drawer;
}

namespace stroven::NSDrawer_ext {

// Open or opening.
bool isOpened(const platform::Drawer* self);
// Sets the content size to itself, placing the drawer again.
void gc_fix_not(platform::Drawer* self, const QVariant& notification);

// Subscribes the drawer's re-layout to its parent window's "WindowDidResize". Nothing calls it.
void xawakeFromNib(platform::Drawer* self);

} // namespace stroven::NSDrawer_ext
