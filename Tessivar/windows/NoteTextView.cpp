#include "Tessivar/windows/NoteTextView.h"

#include <QPointer>
#include <QTimer>

namespace tessivar {

NoteTextView::NoteTextView(QWidget* parent) : MYTextView(parent)
{
    setViewportMargins(kHorizontalInset, kVerticalInset, kHorizontalInset, kVerticalInset);
    // A click on an inactive note goes straight into the text.
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    viewport()->setFocusPolicy(Qt::ClickFocus);
    setFocusPolicy(Qt::StrongFocus);
}

NoteTextView::~NoteTextView() = default;

void NoteTextView::saveDocument(QObject* sender)
{
    const int position = textCursor().position();
    const int anchor = textCursor().anchor();
    clearFocus();
    if (m_save)
        m_save(sender);
    QPointer<NoteTextView> self(this);
    QTimer::singleShot(100, this, [self, position, anchor] {
        if (!self)
            return;
        self->setFocus(Qt::OtherFocusReason);
        QTextCursor c = self->textCursor();
        c.setPosition(qMin(anchor, self->document()->characterCount() - 1));
        c.setPosition(qMin(position, self->document()->characterCount() - 1), QTextCursor::KeepAnchor);
        self->setTextCursor(c);
    });
}

} // namespace tessivar
