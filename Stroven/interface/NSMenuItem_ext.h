#pragma once
// Menu items titled exactly "---" are separators, so menus built from titles can hold them.

class QAction;

namespace stroven::NSMenuItem_ext {

bool isSeparatorItem(const QAction* self);
// From then on every item added to a menu, or retitled, as "---" becomes a separator. Installed once
// on the application; later calls do nothing.
void installSeparatorRule();

} // namespace stroven::NSMenuItem_ext
