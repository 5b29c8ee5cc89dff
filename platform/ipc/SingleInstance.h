#pragma once
// One running instance per user session. The program's main calls claimOrForward() with its command
// line (its own options removed) before it makes its windows: the first start owns the bus name and
// keeps its own requests for its delegate; a later start hands them to the running instance and exits.

#include "platform/ipc/ApplicationRequestHandler.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

namespace platform::ipc {

class ApplicationService;

class SingleInstance
{
public:
    enum class Outcome {
        Primary,   // we run; our own requests wait in the service for the delegate
        Alone,     // no session bus: we run without one, requests wait as for Primary
        Forwarded, // the running instance took every request: exit 0
        Refused,   // it refused some (a URL it cannot handle): exit 1
        Failed,    // it could not be reached: exit 1
    };

    static Outcome claimOrForward(const QStringList& arguments,
                                  const QString& workingDirectory = QDir::currentPath());
    static Outcome claimOrForward(ApplicationService& service, const QStringList& arguments,
                                  const QString& workingDirectory);

    // What a command line asks for. "--record-pasteboard" is the Services entry; other arguments that
    // begin with "-" are left out (up to a "--"). A file that exists, a "file:" URL and every text
    // that does not parse as a URL with a scheme is a file, resolved against the working folder; the
    // rest are URLs. Nothing to do asks to activate the running instance.
    static QList<ApplicationRequest> requestsFromArguments(const QStringList& arguments,
                                                           const QString& workingDirectory);

    SingleInstance() = delete;
};

} // namespace platform::ipc
