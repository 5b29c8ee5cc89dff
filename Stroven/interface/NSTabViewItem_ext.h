#pragma once
// A tab's page selects itself in the tab view that holds it.

class QObject;
class QWidget;

namespace stroven::NSTabViewItem_ext {

void selectThisTabViewItem(QWidget* self, QObject* sender);

} // namespace stroven::NSTabViewItem_ext
