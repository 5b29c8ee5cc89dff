#include "platform/workspace/FakeWorkspace.h"

namespace platform::workspace {

bool FakeWorkspace::openWithDefaultApplication(const QUrl& url)
{
    opened.append(url);
    return succeeds;
}

bool FakeWorkspace::openWithApplication(const QList<QUrl>& urls, const QString& application)
{
    openedWith.append({urls, application});
    return succeeds;
}

bool FakeWorkspace::showItems(const QList<QUrl>& fileUrls)
{
    revealed += fileUrls;
    return succeeds;
}

} // namespace platform::workspace
