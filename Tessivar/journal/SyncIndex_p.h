#pragma once
// "SYNC_INDEX" for one journal, sent once per event-loop pass however many entries asked for it:
// an import of thousands of files refreshes the full-text index once, not once per file.

#include <QObject>

namespace platform {
class ObjectContext;
}

namespace tessivar::detail {

class SyncIndexRequest : public QObject
{
    Q_OBJECT
public:
    // The request of that journal, made on first use and owned by its context.
    static SyncIndexRequest* of(platform::ObjectContext* context);

    // Sends "SYNC_INDEX" with no arguments on the next pass of the event loop, unless that is
    // already asked for.
    void schedule();

    Q_INVOKABLE void send();

private:
    explicit SyncIndexRequest(QObject* parent) : QObject(parent) {}
    bool m_pending = false;
};

} // namespace tessivar::detail
