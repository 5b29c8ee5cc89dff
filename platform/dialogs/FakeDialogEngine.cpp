#include "platform/dialogs/FakeDialogEngine.h"

namespace platform::dialogs {

void FakeDialogEngine::requestUserAttention(Attention kind)
{
    m_events.append({Event::Kind::Attention, kind, {}});
}

DialogResponse FakeDialogEngine::runModal(const DialogRequest& request)
{
    m_events.append({Event::Kind::Dialog, Attention::Critical, request});
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return {request.buttons.isEmpty() ? -1 : 0, QString()};
}

void FakeDialogEngine::answer(int button, const QString& text)
{
    m_answers.enqueue({button, text});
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

} // namespace platform::dialogs
