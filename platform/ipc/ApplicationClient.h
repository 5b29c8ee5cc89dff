#pragma once
// Calls to the running instance over the session bus, on a connection of the client's own. A second
// start of the program forwards its command line through it. Calls wait for their answer while the
// event loop runs, so a service in the same process still answers.

#include "platform/ipc/ApplicationRequestHandler.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace platform::ipc {

struct CallResult
{
    bool ok = false;
    QString errorName;
    QString errorText;
    // The number that came with a refused URL (ApplicationService::refusedErrorName()); else 0.
    int errorNumber = 0;
};

class ApplicationClient
{
public:
    explicit ApplicationClient(const QString& serviceName, int timeoutMs = 25000);
    ~ApplicationClient();
    ApplicationClient(const ApplicationClient&) = delete;
    ApplicationClient& operator=(const ApplicationClient&) = delete;

    bool isConnected() const;

    CallResult openLocation(const QString& url);
    CallResult openFile(const QString& path, const QString& searchText = QString());
    CallResult recordPasteboard();
    // org.freedesktop.Application
    CallResult activate();
    CallResult open(const QStringList& uris);
    CallResult activateAction(const QString& name);

    CallResult send(const ApplicationRequest& request);

    // A call to any member, for tests of what the service refuses.
    CallResult call(const QString& interface, const QString& member, const QVariantList& arguments);

private:
    QString m_serviceName;
    QString m_connectionName;
    int m_timeoutMs;
};

} // namespace platform::ipc
