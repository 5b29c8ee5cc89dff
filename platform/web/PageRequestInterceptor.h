#pragma once
// Marks the requests of one page with its view's instance id: only requests to the ssb-* schemes,
// and the "/ssb-data/" and "/ssb-json/" paths, which become requests to those schemes. No other host
// learns the id, and the header a page wrote itself is replaced.

#include <QString>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

#include <optional>

namespace platform::web {

class PageRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    explicit PageRequestInterceptor(QObject* parent = nullptr);

    void setInstanceID(const QString& id) { m_instanceID = id; }
    QString instanceID() const { return m_instanceID; }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // The scheme URL that a "/ssb-data/…" or "/ssb-json/…" path stands for; none for other URLs.
    static std::optional<QUrl> rewrittenURL(const QUrl& url);
    // Whether the request gets the header: an ssb-* scheme or a rewritten path.
    static bool marks(const QUrl& url);

private:
    QString m_instanceID;
};

} // namespace platform::web
