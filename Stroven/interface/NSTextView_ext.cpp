#include "Stroven/interface/NSTextView_ext.h"

#include <QTextCursor>
#include <QTextEdit>

namespace stroven::NSTextView_ext {

QString selectedString(const QTextEdit* self)
{
    if (!self)
        return QString();
    QString text = self->textCursor().selectedText();
    if (text.isEmpty())
        return QString();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

bool isSelected(const QTextEdit* self)
{
    return self && self->textCursor().hasSelection();
}

} // namespace stroven::NSTextView_ext
