#pragma once
// Menu items titled exactly "---" are separators, so menus built from titles can hold them.

class QAction;

namespace stroven::NSMenuItem_ext {

bool isSeparatorItem(const QAction* self);

} // namespace stroven::NSMenuItem_ext
