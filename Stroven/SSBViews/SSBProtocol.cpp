#include "Stroven/SSBViews/SSBProtocol.h"

#include "Stroven/SSBViews/SSBDocumentWebView.h"
#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/Json_p.h"
#include "platform/bundle/Bundle.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/web/SchemeJob.h"
#include "platform/web/WebEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

#include <atomic>
#include <mutex>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcProtocol, "stroven.ssbviews", QtInfoMsg)

namespace stroven {

namespace {

std::atomic<int> g_terminateMs{30000};
std::atomic<int> g_killMs{2000};
std::atomic<qint64> g_maxOutput{16 * 1024 * 1024};

QThreadPool* pool()
{
    static QThreadPool* p = [] {
        auto* tp = new QThreadPool; // lives as long as the process
        tp->setMaxThreadCount(4);
        return tp;
    }();
    return p;
}

// Hands the answer to the job on the UI thread, unless the page gave the request up meanwhile.
void answerLater(QPointer<QWebEngineUrlRequestJob> job, std::optional<QByteArray> data, QByteArray contentType)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [job, data = std::move(data), contentType = std::move(contentType)] {
            if (!job)
                return;
            if (data)
                platform::web::replyToJob(job, contentType, *data);
            else
                platform::web::failJob(job);
        },
        Qt::QueuedConnection);
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

void SSBProtocol::registerHandlers(QWebEngineProfile* profile)
{
    auto* handler = new SSBProtocol(profile);
    for (const QString& scheme : platform::web::pageSchemes())
        profile->installUrlSchemeHandler(scheme.toLatin1(), handler);
}

bool SSBProtocol::canInitWithRequest(const platform::URLRequest& request)
{
    return platform::web::pageSchemes().contains(request.url.scheme(), Qt::CaseInsensitive);
}

QByteArray SSBProtocol::contentTypeForPath(const QString& path)
{
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("png"))
        return "image/png";
    if (ext == QLatin1String("jpg"))
        return "image/jpeg";
    if (ext == QLatin1String("gif"))
        return "image/gif";
    if (ext == QLatin1String("txt"))
        return "text/plain";
    if (ext == QLatin1String("html"))
        return "text/html";
    if (ext == QLatin1String("json"))
        return "application/json";
    return "application/octet-stream";
}

QString SSBProtocol::execFolder()
{
    return f(QStringLiteral("${APP_SUPPORT}/cgi-bin"));
}

QString SSBProtocol::cgiFolder()
{
    return f(QStringLiteral("${APP_RESOURCES}/cgi-bin"));
}

QString SSBProtocol::includeFolder()
{
    const QString base = platform::UserDefaults::standard().stringForKey(QStringLiteral("SSB_BASE_PATH"));
    return base.isEmpty() ? platform::Bundle::main().contentsPath() : base;
}

std::optional<QString> SSBProtocol::containedPath(const QString& folder, const QUrl& url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    if (path.contains(QChar(0)) || folder.isEmpty())
        return std::nullopt;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString resolved = QFileInfo(QDir::cleanPath(folder + u'/' + path)).canonicalFilePath();
    if (root.isEmpty() || resolved.isEmpty() || !resolved.startsWith(root + u'/'))
        return std::nullopt;
    if (!QFileInfo(resolved).isFile())
        return std::nullopt;
    return resolved;
}

std::optional<QByteArray> SSBProtocol::handleRequestForInstanceID(const platform::URLRequest& request,
                                                                   const QString& id)
{
    SSBDocumentWebView* view = SSBDocumentWebView::instanceForID(id);
    SSBWebViewDelegate* delegate = view ? view->delegate() : nullptr;
    using Hook = SSBWebViewDelegate::Hook;
    const QString scheme = request.url.scheme();
    if (scheme == QLatin1String("ssb-json")) {
        if (!delegate || !delegate->respondsToHook(Hook::JSONRequest))
            return std::nullopt;
        const QVariant answer = delegate->webviewHandleJSONRequest(view, request);
        if (!answer.isValid())
            return std::nullopt;
        return detail::jsonText(answer).toUtf8();
    }
    if (scheme == QLatin1String("ssb-call") || scheme == QLatin1String("ssb-xall")) {
        if (!delegate || !delegate->respondsToHook(Hook::CallRequest))
            return std::nullopt;
        return delegate->webviewHandleCallRequest(view, request);
    }
    if (scheme == QLatin1String("ssb-data")) {
        if (!delegate || !delegate->respondsToHook(Hook::DataRequest))
            return std::nullopt;
        return delegate->webviewHandleDataRequest(view, request);
    }
    if (scheme == QLatin1String("ssb-include")) {
        if (delegate && delegate->respondsToHook(Hook::IncludeRequest))
            return delegate->webviewHandleIncludeRequest(view, request);
        const auto path = containedPath(includeFolder(), request.url);
        QFile file(path.value_or(QString()));
        if (!path || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }
    if (scheme == QLatin1String("ssb-exec"))
        return handleExecRequest(request);
    return std::nullopt;
}

std::optional<QByteArray> SSBProtocol::handleExecRequest(const platform::URLRequest& request, const QString& folder)
{
    const auto path = containedPath(folder, request.url);
    if (!path)
        return std::nullopt;
    return pipe_cgi_exec({}, request.body.value_or(QByteArray()), *path);
}

QVariantMap SSBProtocol::cgiEnvironment(const platform::URLRequest& request)
{
    QVariantMap env;
    if (request.method.compare("POST", Qt::CaseInsensitive) == 0) {
        if (request.hasHeader("Content-Type"))
            env.insert(QStringLiteral("CONTENT_TYPE"), QString::fromUtf8(request.header("Content-Type")));
        env.insert(QStringLiteral("CONTENT_LENGTH"), QString::number(request.body.value_or(QByteArray()).size()));
    }
    env.insert(QStringLiteral("SERVER_SOFTWARE"), QStringLiteral("SSB-serv/1.1"));
    env.insert(QStringLiteral("SERVER_NAME"), QStringLiteral("localhost"));
    env.insert(QStringLiteral("SERVER_PORT"), QStringLiteral("0"));
    env.insert(QStringLiteral("PATH_INFO"), QStringLiteral("/"));
    env.insert(QStringLiteral("GATEWAY_INTERFACE"), QStringLiteral("CGI/1.1"));
    env.insert(QStringLiteral("SERVER_PROTOCOL"), QStringLiteral("HTTP/1.1"));
    env.insert(QStringLiteral("REQUEST_METHOD"), QString::fromLatin1(request.method));
    env.insert(QStringLiteral("SCRIPT_NAME"), request.url.path());
    if (request.url.hasQuery())
        env.insert(QStringLiteral("QUERY_STRING"), request.url.query(QUrl::FullyEncoded));
    return env;
}

SSBProtocol::CGIAnswer SSBProtocol::startLoadingCGI(const platform::URLRequest& request, const QString& folder)
{
    CGIAnswer answer;
    const auto path = containedPath(folder, request.url);
    if (!path)
        return answer;
    const auto output = pipe_cgi_exec(cgiEnvironment(request), request.body.value_or(QByteArray()), *path);
    if (!output)
        return answer;
    answer.body = parse_cgi_data(*output, answer.headers).value_or(QByteArray());
    answer.ok = true;
    return answer;
}

void SSBProtocol::setScriptLimits(int terminateMs, int killMs, qint64 maxOutputBytes)
{
    g_terminateMs = terminateMs;
    g_killMs = killMs;
    g_maxOutput = maxOutputBytes;
}

void SSBProtocol::requestStarted(QWebEngineUrlRequestJob* job)
{
    SSBDocumentWebView* view = SSBDocumentWebView::viewForPageRequest(job);
    if (!view) {
        platform::web::failJob(job);
        return;
    }
    const platform::URLRequest request = platform::web::requestOfJob(job);
    const QString scheme = request.url.scheme();
    const QByteArray contentType = contentTypeForPath(request.url.path());
    QPointer<QWebEngineUrlRequestJob> guarded(job);
    if (scheme == QLatin1String("ssb-xall")) {
        pool()->start([guarded, request, contentType, cell = view->delegateCell()] {
            std::optional<QByteArray> data;
            {
                std::shared_lock lock(cell->mutex);
                if (cell->delegate && cell->delegate->respondsToHook(SSBWebViewDelegate::Hook::CallRequest))
                    data = cell->delegate->webviewHandleCallRequest(cell->view, request);
            }
            answerLater(guarded, std::move(data), contentType);
        });
    } else if (scheme == QLatin1String("ssb-exec")) {
        pool()->start([guarded, request, contentType, folder = execFolder()] {
            answerLater(guarded, handleExecRequest(request, folder), contentType);
        });
    } else if (scheme == QLatin1String("ssb-cgi")) {
        pool()->start([guarded, request, contentType, folder = cgiFolder()] {
            const CGIAnswer answer = startLoadingCGI(request, folder);
            // The engine passes on no response headers but the content type.
            const QByteArray type = answer.headers.contains(QStringLiteral("Content-Type"))
                                        ? answer.headers.value(QStringLiteral("Content-Type")).toString().toUtf8()
                                        : contentType;
            answerLater(guarded, answer.ok ? std::optional<QByteArray>(answer.body) : std::nullopt, type);
        });
    } else {
        const auto data = handleRequestForInstanceID(request, view->instanceID());
        if (data)
            platform::web::replyToJob(job, contentType, *data);
        else
            platform::web::failJob(job);
    }
}

std::optional<QByteArray> pipe_cgi_exec(const QVariantMap& environment, const QByteArray& body, const QString& path)
{
    std::vector<QByteArray> envStrings;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        if (it.value().isValid())
            envStrings.push_back((it.key() + u'=' + it.value().toString()).toUtf8());
    std::vector<char*> envp;
    for (QByteArray& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    QByteArray program = QFile::encodeName(path);
    char* argv[] = {program.data(), nullptr};

    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (::pipe2(in, O_CLOEXEC) != 0)
        return std::nullopt;
    if (::pipe2(out, O_CLOEXEC) != 0) {
        closeFd(in[0]);
        closeFd(in[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Its own process group, so a script's children go with it when it is stopped.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, program.constData(), &actions, &attr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    closeFd(in[0]);
    closeFd(out[1]);
    if (spawned != 0) {
        closeFd(in[1]);
        closeFd(out[0]);
        qCWarning(lcProtocol).noquote() << QStringLiteral("script cannot start: ") + path;
        return std::nullopt;
    }
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    ::signal(SIGPIPE, SIG_IGN);

    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const auto terminateAt = started + std::chrono::milliseconds(g_terminateMs.load());
    const auto killAt = terminateAt + std::chrono::milliseconds(g_killMs.load());
    const qint64 maxOutput = g_maxOutput;
    QByteArray output;
    qsizetype written = 0;
    bool failed = false;
    bool terminated = false;
    if (body.isEmpty())
        closeFd(in[1]);
    while (out[0] >= 0) {
        const auto now = Clock::now();
        if (now >= killAt) {
            ::kill(-pid, SIGKILL);
            failed = true;
            break;
        }
        if (now >= terminateAt && !terminated) {
            ::kill(-pid, SIGTERM);
            terminated = true;
            failed = true;
        }
        pollfd fds[2];
        nfds_t count = 0;
        fds[count++] = {out[0], POLLIN, 0};
        if (in[1] >= 0)
            fds[count++] = {in[1], POLLOUT, 0};
        const auto until = terminated ? killAt : terminateAt;
        const int waitMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count()) + 1;
        if (::poll(fds, count, std::max(1, waitMs)) < 0) {
            if (errno == EINTR)
                continue;
            failed = true;
            break;
        }
        if (count > 1 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = ::write(in[1], body.constData() + written, size_t(body.size() - written));
            if (n > 0)
                written += n;
            if (n < 0 && errno != EAGAIN)
                closeFd(in[1]);
            if (written >= body.size())
                closeFd(in[1]);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char chunk[65536];
            const ssize_t n = ::read(out[0], chunk, sizeof chunk);
            if (n > 0) {
                output.append(chunk, n);
                if (output.size() > maxOutput) {
                    ::kill(-pid, SIGKILL);
                    failed = true;
                    break;
                }
            } else if (n == 0 || errno != EINTR) {
                closeFd(out[0]);
            }
        }
    }
    closeFd(in[1]);
    closeFd(out[0]);
    // The output is closed; the script may still run until the deadlines.
    int status = 0;
    for (;;) {
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            break;
        const auto now = Clock::now();
        if (now >= killAt) {
            ::kill(-pid, SIGKILL);
            failed = true;
        } else if (now >= terminateAt && !terminated) {
            ::kill(-pid, SIGTERM);
            terminated = true;
            failed = true;
        }
        ::usleep(2000);
    }
    if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || output.isEmpty())
        return std::nullopt;
    return output;
}

std::optional<QByteArray> parse_cgi_data(const QByteArray& output, QVariantMap& headers)
{
    if (output.isEmpty())
        return std::nullopt;
    qsizetype lf = output.indexOf("\n\n");
    qsizetype crlf = output.indexOf("\r\n\r\n");
    qsizetype end = -1;
    qsizetype skip = 0;
    if (lf >= 0 && (crlf < 0 || lf < crlf)) {
        end = lf;
        skip = 2;
    } else if (crlf >= 0) {
        end = crlf;
        skip = 4;
    }
    if (end < 0)
        return output;
    const QString head = QString::fromUtf8(output.left(end));
    for (const QString& line : head.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon < 0)
            continue;
        const auto trim = [](QString s) {
            static const QString blanks = QStringLiteral(" \t\r\n");
            qsizetype b = 0, e = s.size();
            while (b < e && blanks.contains(s[b]))
                ++b;
            while (e > b && blanks.contains(s[e - 1]))
                --e;
            return s.mid(b, e - b);
        };
        headers.insert(trim(line.left(colon)), trim(line.mid(colon + 1)));
    }
    return output.mid(end + skip);
}

} // namespace stroven
