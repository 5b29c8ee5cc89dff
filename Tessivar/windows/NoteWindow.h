#pragma once
// The note window: a small panel whose level (normal, top-most or bottom-most) is set from the user
// default "default_note_window_type" when it is made. The application's event dispatch finds note
// windows by this class's name.

#include "Stroven/interface/MYPanel.h"

namespace tessivar {

class NoteWindow : public stroven::MYPanel
{
    Q_OBJECT
public:
    explicit NoteWindow(QWidget* parent = nullptr);
    ~NoteWindow() override;

    void makeTopMost(QObject* sender);
    void makeNormal(QObject* sender);
    void makeBottomMost(QObject* sender);

protected:
    // A note keeps its size: a maximise request is turned back.
    void changeEvent(QEvent* event) override;
};

} // namespace tessivar
