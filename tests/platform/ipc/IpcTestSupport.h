#pragma once
// For tests of the application service: a bus name of the test's own (tests share one session bus)
// and a handler that records what it is asked.

#include "platform/ipc/ApplicationRequestHandler.h"

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

namespace tessivar::test {

inline QString uniqueServiceName()
{
    return QStringLiteral("com.pelvaro.Tessivar.Test%1").arg(QCoreApplication::applicationPid());
}

inline bool haveSessionBus()
{
    return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS");
}

class RecordingHandler : public platform::ipc::ApplicationRequestHandler
{
public:
    using Request = platform::ipc::ApplicationRequest;

    platform::ipc::RequestError openLocation(const QString& url) override
    {
        requests.append({Request::Kind::OpenLocation, url, {}});
        if (refused.contains(url))
            return {-1708, QStringLiteral("error handling this URL")};
        return {};
    }
    void openFile(const QString& path, const QString& searchText) override
    {
        requests.append({Request::Kind::OpenFile, path, searchText});
    }
    void activate() override { requests.append({Request::Kind::Activate, {}, {}}); }
    void recordPasteboard() override { requests.append({Request::Kind::RecordPasteboard, {}, {}}); }
    void quit() override { requests.append({Request::Kind::Quit, {}, {}}); }

    QList<Request> requests;
    QSet<QString> refused;
};

inline void PrintTo(const platform::ipc::ApplicationRequest& r, std::ostream* os)
{
    *os << "{" << int(r.kind) << ", \"" << r.text.toStdString() << "\", \"" << r.searchText.toStdString()
        << "\"}";
}

} // namespace tessivar::test

namespace platform::ipc {
using tessivar::test::PrintTo;
}
