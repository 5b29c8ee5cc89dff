#pragma once
// The object behind a pop-up button's (combo box's) selected item: the arranged object at its index
// in the controller bound to the button's "contentValues".

#include <QVariant>

class QComboBox;

namespace stroven::NSPopUpButton_ext {

// Nil without such a binding or without a selected item.
QVariant selectedObject(const QComboBox* self);

} // namespace stroven::NSPopUpButton_ext
