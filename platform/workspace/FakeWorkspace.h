#pragma once
// The workspace engine for tests: records what would have been opened or revealed, starts nothing.

#include "platform/workspace/Workspace.h"

#include <QPair>

namespace platform::workspace {

class FakeWorkspace : public Workspace
{
public:
    QList<QUrl> opened;
    QList<QPair<QList<QUrl>, QString>> openedWith;
    QList<QUrl> revealed;
    // What every request answers.
    bool succeeds = true;

protected:
    bool openWithDefaultApplication(const QUrl& url) override;
    bool openWithApplication(const QList<QUrl>& urls, const QString& application) override;
    bool showItems(const QList<QUrl>& fileUrls) override;
};

} // namespace platform::workspace
