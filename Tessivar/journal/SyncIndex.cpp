#include "Tessivar/journal/SyncIndex_p.h"

#include "Stroven/foundation/myevents.h"
#include "Tessivar/journal/JournalHooks.h"
#include "platform/store/ObjectContext.h"

namespace tessivar::detail {

SyncIndexRequest* SyncIndexRequest::of(platform::ObjectContext* context)
{
    if (!context)
        return nullptr;
    auto* request = context->findChild<SyncIndexRequest*>(QString(), Qt::FindDirectChildrenOnly);
    return request ? request : new SyncIndexRequest(context);
}

void SyncIndexRequest::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    stroven::eval_func_after(this, "send", 0);
}

void SyncIndexRequest::send()
{
    m_pending = false;
    stroven::send_event(journalEventSender(), QStringLiteral("SYNC_INDEX"));
}

} // namespace tessivar::detail
