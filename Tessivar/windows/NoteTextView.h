#pragma once
// The note's text view: a little room around the text, a click into an inactive note lands in the
// text, and saving from it keeps the caret where it was.

#include "Stroven/interface/MYTextView.h"

#include <functional>

namespace tessivar {

class NoteTextView : public stroven::MYTextView
{
    Q_OBJECT
public:
    static constexpr int kHorizontalInset = 3;
    static constexpr int kVerticalInset = 8;

    explicit NoteTextView(QWidget* parent = nullptr);
    ~NoteTextView() override;

    // What the view's delegate (the note's controller) does to save.
    void setSaveHandler(std::function<void(QObject* sender)> handler) { m_save = std::move(handler); }
    // Commits typing in progress, has the delegate save, then takes the focus back 0.1 s later.
    void saveDocument(QObject* sender);
    QMargins textInsets() const { return viewportMargins(); }

private:
    std::function<void(QObject*)> m_save;
};

} // namespace tessivar
