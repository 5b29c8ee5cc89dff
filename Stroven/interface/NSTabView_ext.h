#pragma once
// The selected tab of a tab view.

class QTabWidget;

namespace stroven::NSTabView_ext {

int indexOfSelectedTabView(const QTabWidget* self);

} // namespace stroven::NSTabView_ext
