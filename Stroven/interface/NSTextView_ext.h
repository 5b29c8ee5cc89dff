#pragma once
// The selection of a text view.

#include <QString>

class QTextEdit;

namespace stroven::NSTextView_ext {

// The selected text, paragraph breaks as line feeds; a null text without a selection.
QString selectedString(const QTextEdit* self);
bool isSelected(const QTextEdit* self);

} // namespace stroven::NSTextView_ext
