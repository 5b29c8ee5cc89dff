#pragma once
// The handler of the seven ssb-* page schemes. A request names its view by the header
// "ssb-instanceid" (set by the view); the view's delegate answers through its hooks. "ssb-json",
// "ssb-data", "ssb-call" and "ssb-include" are answered on the UI thread; "ssb-xall", "ssb-exec" and
// "ssb-cgi" on a small pool of worker threads, so a slow hook or script never holds the UI.

#include "platform/web/URLRequest.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>
#include <QWebEngineUrlSchemeHandler>

#include <optional>

class QWebEngineProfile;

namespace stroven {

class SSBProtocol : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    // One handler for the seven schemes in the profile.
    static void registerHandlers(QWebEngineProfile* profile);

    static bool canInitWithRequest(const platform::URLRequest& request);
    static platform::URLRequest canonicalRequestForRequest(const platform::URLRequest& request) { return request; }

    // Every request is answered completely once started.
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // The reply of a handler scheme for the view of that id; none makes the request fail.
    static std::optional<QByteArray> handleRequestForInstanceID(const platform::URLRequest& request, const QString& id);
    // The "ssb-exec" script's output, run with an empty environment and the body on its input.
    static std::optional<QByteArray> handleExecRequest(const platform::URLRequest& request,
                                                       const QString& folder = execFolder());

    struct CGIAnswer
    {
        bool ok = false;
        QVariantMap headers;
        QByteArray body;
    };
    // The "ssb-cgi" answer: a missing script, one that fails, is killed or prints nothing is no answer.
    static CGIAnswer startLoadingCGI(const platform::URLRequest& request, const QString& folder = cgiFolder());
    static QVariantMap cgiEnvironment(const platform::URLRequest& request);

    // By the path's extension, without regard to case.
    static QByteArray contentTypeForPath(const QString& path);
    // The file of the URL's path inside the folder (after decoding once, cleaning and resolving links),
    // or none when the path leaves the folder, holds a NUL or names no file.
    static std::optional<QString> containedPath(const QString& folder, const QUrl& url);

    static QString execFolder();    // ${APP_SUPPORT}/cgi-bin
    static QString cgiFolder();     // ${APP_RESOURCES}/cgi-bin
    static QString includeFolder(); // SSB_BASE_PATH, else the bundle's contents

    // Scripts get SIGTERM after terminateMs (30 s), SIGKILL killMs (2 s) later; their output is cut
    // off at maxOutputBytes (16 MiB). Either counts as failure. Tests lower them.
    static void setScriptLimits(int terminateMs, int killMs, qint64 maxOutputBytes);
};

// Runs the script with no arguments and exactly that environment, the body on its standard input
// (standard error goes to the null device); its output when it exits with 0 and printed something.
std::optional<QByteArray> pipe_cgi_exec(const QVariantMap& environment, const QByteArray& body, const QString& path);

// Splits CGI output into header lines and body at the first blank line ("\n\n" or "\r\n\r\n"). Output
// with no blank line is all body; header lines without a colon are dropped. None for no output.
std::optional<QByteArray> parse_cgi_data(const QByteArray& output, QVariantMap& headers);

} // namespace stroven
