#include "platform/ipc/SingleInstance.h"

#include "platform/ipc/ApplicationClient.h"
#include "platform/ipc/ApplicationService.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcIpc, "platform.ipc", QtInfoMsg)

QString absolutePath(const QString& path, const QString& workingDirectory)
{
    return QDir::cleanPath(QDir(workingDirectory).absoluteFilePath(path));
}
} // namespace

namespace platform::ipc {

QList<ApplicationRequest> SingleInstance::requestsFromArguments(const QStringList& arguments,
                                                                const QString& workingDirectory)
{
    using Kind = ApplicationRequest::Kind;
    QList<ApplicationRequest> out;
    bool options = true;
    for (const QString& arg : arguments) {
        if (options && arg == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && arg.startsWith(u'-')) {
            if (arg == QLatin1String("--record-pasteboard"))
                out.append({Kind::RecordPasteboard, {}, {}});
            else if (arg == QLatin1String("--quit"))
                out.append({Kind::Quit, {}, {}});
            continue;
        }
        if (arg.isEmpty())
            continue;
        const QUrl url(arg, QUrl::StrictMode);
        const bool isUrl = url.isValid() && url.scheme().size() > 1 && !arg.startsWith(u'/');
        if (isUrl && url.isLocalFile())
            out.append({Kind::OpenFile, absolutePath(url.toLocalFile(), workingDirectory), {}});
        else if (isUrl && !QFileInfo::exists(absolutePath(arg, workingDirectory)))
            out.append({Kind::OpenLocation, arg, {}});
        else
            out.append({Kind::OpenFile, absolutePath(arg, workingDirectory), {}});
    }
    if (out.isEmpty())
        out.append({Kind::Activate, {}, {}});
    return out;
}

SingleInstance::Outcome SingleInstance::claimOrForward(const QStringList& arguments,
                                                       const QString& workingDirectory)
{
    return claimOrForward(ApplicationService::shared(), arguments, workingDirectory);
}

SingleInstance::Outcome SingleInstance::claimOrForward(ApplicationService& service,
                                                       const QStringList& arguments,
                                                       const QString& workingDirectory)
{
    QList<ApplicationRequest> requests = requestsFromArguments(arguments, workingDirectory);
    // Starting up is the first activation: nothing to ask of ourselves.
    auto keepOwn = [&] {
        requests.removeIf(
            [](const ApplicationRequest& r) { return r.kind == ApplicationRequest::Kind::Activate; });
        service.post(requests);
    };
    // The running instance may quit between our claim and our call; then we try to take its place once.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (service.claim()) {
        case ApplicationService::Claim::Claimed:
            keepOwn();
            return Outcome::Primary;
        case ApplicationService::Claim::NoBus:
            keepOwn();
            return Outcome::Alone;
        case ApplicationService::Claim::HeldByOther:
            break;
        }
        ApplicationClient client(service.serviceName());
        bool refused = false;
        bool vanished = false;
        while (!requests.isEmpty() && !vanished) {
            const ApplicationRequest r = requests.constFirst();
            const CallResult result = client.send(r);
            if (result.ok) {
                requests.removeFirst();
                continue;
            }
            if (result.errorName == ApplicationService::refusedErrorName()) {
                qCWarning(lcIpc).noquote() << r.text << ":" << result.errorText << result.errorNumber;
                refused = true;
                requests.removeFirst();
                continue;
            }
            if (result.errorName == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")) {
                vanished = true;
                continue;
            }
            qCWarning(lcIpc).noquote()
                << "the running instance did not take" << r.text << ":" << result.errorText;
            return Outcome::Failed;
        }
        if (!vanished)
            return refused ? Outcome::Refused : Outcome::Forwarded;
    }
    return Outcome::Failed;
}

} // namespace platform::ipc
