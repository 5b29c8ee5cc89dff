#pragma once
// A popover toggled from a view: closed when shown, else shown beside the view's bounds, preferring
// its right side.

class QWidget;

namespace platform {
class Popover;
}

namespace stroven::NSPopover_ext {

void showRelativeTo(platform::Popover* self, QWidget* view);

} // namespace stroven::NSPopover_ext
