#include "platform/dialogs/FakeDialogEngine.h"

#include <QTimer>

namespace platform::dialogs {

void FakeDialogEngine::requestUserAttention(Attention kind)
{
    m_events.append({Event::Kind::Attention, kind, {}});
}

DialogResponse FakeDialogEngine::runModal(const DialogRequest& request)
{
    m_events.append({Event::Kind::Dialog, Attention::Critical, request});
    if (!m_answers.isEmpty()) {
        Answer a = m_answers.dequeue();
        if (!a.buttonTitle.isEmpty())
            a.response.button = int(request.buttons.indexOf(a.buttonTitle));
        return a.response;
    }
    return {request.buttons.isEmpty() ? -1 : 0, QString()};
}

void FakeDialogEngine::answer(int button, const QString& text)
{
    m_answers.enqueue({{button, text}, QString()});
}

void FakeDialogEngine::answerWithButton(const QString& title)
{
    m_answers.enqueue({{-1, QString()}, title});
}

QList<DialogRequest> FakeDialogEngine::requests() const
{
    QList<DialogRequest> out;
    for (const Event& e : m_events)
        if (e.kind == Event::Kind::Dialog)
            out.append(e.request);
    return out;
}

int FakeDialogEngine::attentionRequests() const
{
    int n = 0;
    for (const Event& e : m_events)
        n += e.kind == Event::Kind::Attention ? 1 : 0;
    return n;
}

void FakeDialogEngine::beginSheet(SheetKind kind, QPrinter* printer, QWidget* window, SheetDone done)
{
    m_sheets.append({kind, printer, window});
    if (m_sheetAnswers.isEmpty()) {
        m_pendingSheet = std::move(done);
        return;
    }
    const SheetResult result = m_sheetAnswers.dequeue();
    // Like a real sheet, the answer comes after the call has returned.
    QTimer::singleShot(0, [done = std::move(done), result] { done(result); });
}

void FakeDialogEngine::finishSheet(SheetResult result)
{
    SheetDone done = std::move(m_pendingSheet);
    m_pendingSheet = nullptr;
    if (done)
        done(result);
}

} // namespace platform::dialogs
