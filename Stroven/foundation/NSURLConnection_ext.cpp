#include "Stroven/foundation/NSURLConnection_ext.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "platform/events/MethodInvoker.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <memory>

Q_LOGGING_CATEGORY(lcConnection, "stroven.urlconnection", QtInfoMsg)

namespace stroven {

namespace {

std::atomic<int> g_syncTimeoutMs{30000};
std::atomic<int> g_transferTimeoutMs{30000};

QNetworkAccessManager* managerOfThisThread()
{
    // One per thread, living as long as the process.
    thread_local QNetworkAccessManager* manager = nullptr;
    if (!manager)
        manager = new QNetworkAccessManager;
    return manager;
}

// What may be logged of an address: no user name or password.
QString loggable(const QUrl& url)
{
    return url.adjusted(QUrl::RemoveUserInfo).toString();
}

QString loggableError(const QNetworkReply* reply, const QUrl& url)
{
    QString text = reply->errorString();
    if (!url.userInfo().isEmpty()) {
        text.replace(url.toString(), loggable(url));
        if (!url.password().isEmpty())
            text.replace(url.password(), QStringLiteral("***"));
    }
    return text;
}

QNetworkReply* send(QNetworkAccessManager* manager, const platform::URLRequest& request, int transferTimeoutMs)
{
    QNetworkRequest r(request.url);
    for (const auto& [name, value] : request.headers)
        r.setRawHeader(name, value);
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    r.setTransferTimeout(transferTimeoutMs);
    return manager->sendCustomRequest(r, request.method, request.body.value_or(QByteArray()));
}

// A transfer failed when no HTTP answer came or the connection broke off; an error status is data.
bool transportFailed(const QNetworkReply* reply)
{
    if (reply->error() == QNetworkReply::NoError)
        return false;
    const bool hasStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
    return !hasStatus || reply->error() < QNetworkReply::ContentAccessDenied;
}

} // namespace

namespace detail {

// The delegate of one connection; a child of its reply, so it lives until the connection ends.
class URLConnectionProxy : public QObject
{
public:
    URLConnectionProxy(QNetworkReply* reply, QByteArrayView action, QObject* object, const QString& path)
        : QObject(reply), m_action(action.toByteArray()), m_object(object), m_url(reply->request().url())
    {
        if (path.isNull()) {
            m_buff.emplace();
        } else {
            m_fout = std::make_unique<QSaveFile>(path);
            m_fileOpen = m_fout->open(QIODevice::WriteOnly);
        }
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            // Only the last response's body is kept; a file is not rewound.
            if (m_buff)
                m_buff->clear();
        });
        connect(reply, &QIODevice::readyRead, this, [this, reply] { take(reply); });
        connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
    }

private:
    void take(QNetworkReply* reply)
    {
        const QByteArray chunk = reply->readAll();
        if (m_buff)
            m_buff->append(chunk);
        else if (m_fileOpen)
            m_fout->write(chunk);
    }

    void finish(QNetworkReply* reply)
    {
        take(reply);
        reply->deleteLater();
        QVariant result;
        if (transportFailed(reply)) {
            qCWarning(lcConnection).noquote() << QStringLiteral("connection error:%1").arg(loggableError(reply, m_url));
        } else if (m_buff) {
            result = *m_buff;
        } else if (m_fileOpen && m_fout->commit()) {
            result = QVariant::fromValue<QObject*>(this);
        } else {
            qCWarning(lcConnection).noquote()
                << QStringLiteral("connection error:%1").arg(m_fout->errorString());
        }
        if (m_fout)
            m_fout.reset(); // an uncommitted file leaves the old one whole
        if (m_object)
            (void)platform::invokeMethod(m_object, m_action, {result});
    }

    QByteArray m_action;
    QPointer<QObject> m_object;
    QUrl m_url;
    std::optional<QByteArray> m_buff;
    std::unique_ptr<QSaveFile> m_fout;
    bool m_fileOpen = false;
};

} // namespace detail

namespace {

QNetworkReply* startConnection(const platform::URLRequest& request, const QString& path, QByteArrayView selector,
                       QObject* target)
{
    QNetworkReply* reply = send(managerOfThisThread(), request, g_transferTimeoutMs);
    new detail::URLConnectionProxy(reply, selector, target, path);
    return reply;
}

// The thread that runs the blocking calls, so their callers wait without a nested event loop.
QThread* syncThread()
{
    static QThread* thread = [] {
        auto* t = new QThread; // runs until the process ends
        t->setObjectName(QStringLiteral("url-sync"));
        t->start();
        return t;
    }();
    return thread;
}

struct SyncResult
{
    std::optional<QByteArray> data;
    QString error;
};

SyncResult runSync(const platform::URLRequest& request)
{
    auto promise = std::make_shared<std::promise<SyncResult>>();
    std::future<SyncResult> future = promise->get_future();
    auto* starter = new QObject;
    starter->moveToThread(syncThread());
    const int timeoutMs = g_syncTimeoutMs;
    QMetaObject::invokeMethod(
        starter,
        [starter, request, promise, timeoutMs] {
            starter->deleteLater();
            QNetworkReply* reply = send(managerOfThisThread(), request, timeoutMs);
            QTimer::singleShot(timeoutMs, reply, [reply] { reply->abort(); });
            QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise, url = request.url] {
                reply->deleteLater();
                SyncResult result;
                if (transportFailed(reply))
                    result.error = loggableError(reply, url);
                else
                    result.data = reply->readAll();
                promise->set_value(std::move(result));
            });
        },
        Qt::QueuedConnection);
    return future.get();
}

} // namespace

QNetworkReply* get_url(const QVariant& url, QObject* target, QByteArrayView selector)
{
    return NSURLConnection_ext::connectionWithRequestSelectorObject(NSURLConnection_ext::requestForURL(url), selector,
                                                                    target);
}

QNetworkReply* store_url(const QVariant& url, const QString& path, QObject* target, QByteArrayView selector)
{
    return NSURLConnection_ext::connectionWithRequestPathSelectorObject(NSURLConnection_ext::requestForURL(url), path,
                                                                        selector, target);
}

QNetworkReply* post_url(const QUrl& url, const QByteArray& body, QObject* target, QByteArrayView selector)
{
    platform::URLRequest request(url);
    request.method = QByteArrayLiteral("POST");
    request.body = body;
    return NSURLConnection_ext::connectionWithRequestSelectorObject(request, selector, target);
}

std::optional<QByteArray> get_url_sync(const QVariant& url)
{
    const platform::URLRequest request = NSURLConnection_ext::requestForURL(url);
    SyncResult result = runSync(request);
    if (!result.data)
        qCWarning(lcConnection).noquote()
            << QStringLiteral("get_url_sync error:%1 for url:%2").arg(result.error, loggable(request.url));
    return result.data;
}

std::optional<QByteArray> post_url_sync(const QVariant& url, const QByteArray& body)
{
    platform::URLRequest request = NSURLConnection_ext::requestForURL(url);
    if (url.metaType() != QMetaType::fromType<platform::URLRequest>()) {
        request.method = QByteArrayLiteral("POST");
        request.body = body;
    }
    SyncResult result = runSync(request);
    if (!result.data)
        qCWarning(lcConnection).noquote() << QStringLiteral("get_url_sync error:%1").arg(result.error);
    return result.data;
}

namespace NSURLConnection_ext {

QNetworkReply* connectionWithRequestSelectorObject(const platform::URLRequest& request, QByteArrayView selector,
                                                   QObject* target)
{
    return startConnection(request, QString(), selector, target);
}

QNetworkReply* connectionWithRequestPathSelectorObject(const platform::URLRequest& request, const QString& path,
                                                       QByteArrayView selector, QObject* target)
{
    return startConnection(request, path.isNull() ? QStringLiteral("") : path, selector, target);
}

platform::URLRequest requestForURL(const QVariant& url)
{
    if (url.metaType() == QMetaType::fromType<platform::URLRequest>())
        return url.value<platform::URLRequest>();
    if (url.metaType() == QMetaType::fromType<QUrl>())
        return platform::URLRequest(url.toUrl());
    return platform::URLRequest(u(url));
}

void setSyncTimeoutMs(int ms)
{
    g_syncTimeoutMs = ms;
}

void setTransferTimeoutMs(int ms)
{
    g_transferTimeoutMs = ms;
}

} // namespace NSURLConnection_ext
} // namespace stroven
