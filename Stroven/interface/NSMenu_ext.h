#pragma once
// Pops a menu up at the top-left corner of a view, its "---" items drawn as separators.

class QMenu;
class QWidget;

namespace stroven::NSMenu_ext {

void popUpMenu(QMenu* self, QWidget* view);

} // namespace stroven::NSMenu_ext
