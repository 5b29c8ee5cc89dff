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

    // The answer for the next dialog.
    void answer(int button, const QString& text = QString());
    // The next dialog is answered with its button of that title (closed when it has none).
    void answerWithButton(const QString& title);

    QList<Event> events() const { return m_events; }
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
};

} // namespace platform::dialogs
