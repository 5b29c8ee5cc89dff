#pragma once
// Dialogs for tests: every attention request and dialog is recorded in order, and each dialog is
// answered by the next scripted response (the default button with an empty text when none is left).

#include "platform/dialogs/DialogEngine.h"

#include <QList>
#include <QQueue>

namespace platform::dialogs {

class FakeDialogEngine : public DialogEngine
{
public:
    struct Event
    {
        enum class Kind { Attention, Dialog } kind;
        Attention attention = Attention::Critical; // for Attention events
        DialogRequest request;                     // for Dialog events
    };

    void requestUserAttention(Attention kind) override;
    DialogResponse runModal(const DialogRequest& request) override;
    void beginSheet(SheetKind kind, QPrinter* printer, QWidget* window, SheetDone done) override;

    // The answer for the next dialog.
    void answer(int button, const QString& text = QString());
    // The next dialog is answered with its button of that title (closed when it has none).
    void answerWithButton(const QString& title);

    QList<Event> events() const { return m_events; }

    // Sheets: each is recorded; it is answered at once by the next scripted result, or, while none is
    // scripted, stays up until finishSheet.
    struct Sheet
    {
        SheetKind kind;
        QPrinter* printer;
        QWidget* window;
    };
    void answerSheet(SheetResult result) { m_sheetAnswers.enqueue(result); }
    QList<Sheet> sheets() const { return m_sheets; }
    bool sheetIsUp() const { return bool(m_pendingSheet); }
    // Closes the sheet that is up with that result.
    void finishSheet(SheetResult result);
    QList<DialogRequest> requests() const;
    int attentionRequests() const;

private:
    QList<Event> m_events;
    struct Answer
    {
        DialogResponse response;
        QString buttonTitle; // when not empty, chooses the button
    };
    QQueue<Answer> m_answers;
    QList<Sheet> m_sheets;
    QQueue<SheetResult> m_sheetAnswers;
    SheetDone m_pendingSheet;
};

} // namespace platform::dialogs
