#include "Stroven/interface/MYTextView.h"

#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

namespace stroven {

MYTextView::MYTextView(QWidget* parent) : QTextEdit(parent) {}

MYTextView::~MYTextView() = default;

void MYTextView::removeFormatting(QObject* sender)
{
    Q_UNUSED(sender);
    if (isReadOnly())
        return;
    QTextCursor c = textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::Document);
    c.beginEditBlock();
    c.setCharFormat(QTextCharFormat());
    c.setBlockFormat(QTextBlockFormat());
    c.endEditBlock();
}

void MYTextView::decorateWithPrefixAndSuffix(const QString& prefix, const QString& suffix)
{
    if (isReadOnly())
        return;
    QTextCursor c = textCursor();
    if (!c.hasSelection()) {
        c.beginEditBlock();
        c.insertText(prefix);
        c.endEditBlock();
        setTextCursor(c);
        return;
    }
    QString selected = c.selectedText();
    const qsizetype wrapped = prefix.size() + suffix.size();
    QString replacement;
    // Strips only what is long enough to hold both: "**" is no wrapped empty text.
    if (selected.size() >= wrapped && selected.startsWith(prefix) && selected.endsWith(suffix))
        replacement = selected.mid(prefix.size(), selected.size() - wrapped);
    else
        replacement = prefix + selected + suffix;
    const int start = c.selectionStart();
    c.beginEditBlock();
    c.insertText(replacement);
    c.endEditBlock();
    c.setPosition(start);
    c.setPosition(start + int(replacement.size()), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

} // namespace stroven
