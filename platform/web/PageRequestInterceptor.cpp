#include "platform/web/PageRequestInterceptor.h"

#include "platform/web/WebEngine.h"

namespace platform::web {

PageRequestInterceptor::PageRequestInterceptor(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

std::optional<QUrl> PageRequestInterceptor::rewrittenURL(const QUrl& url)
{
    const QString path = url.path(QUrl::FullyEncoded);
    for (const char* scheme : {"ssb-data", "ssb-json"}) {
        const QString prefix = u'/' + QLatin1String(scheme) + u'/';
        if (path.startsWith(prefix)) {
            QUrl target(QLatin1String(scheme) + QStringLiteral(":///") + path.mid(prefix.size()), QUrl::StrictMode);
            if (url.hasQuery())
                target.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
            return target;
        }
    }
    return std::nullopt;
}

bool PageRequestInterceptor::marks(const QUrl& url)
{
    return url.scheme().startsWith(QLatin1String("ssb-")) || rewrittenURL(url).has_value();
}

void PageRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo& info)
{
    const QUrl url = info.requestUrl();
    if (!marks(url))
        return;
    if (!m_instanceID.isEmpty())
        info.setHttpHeader(QByteArrayLiteral("ssb-instanceid"), m_instanceID.toUtf8());
    info.setHttpHeader(QByteArrayLiteral("Access-Control-Allow-Origin"), QByteArrayLiteral("*"));
    if (const auto target = rewrittenURL(url))
        info.redirect(*target);
}

} // namespace platform::web
