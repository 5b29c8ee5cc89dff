#pragma once
// A request as the loading code and the page schemes see it: address, method, header fields and an
// optional body. Header names compare without regard to case; a later set replaces an earlier value.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QUrl>

#include <optional>

namespace platform {

struct URLRequest
{
    QUrl url;
    QByteArray method = QByteArrayLiteral("GET");
    QList<QPair<QByteArray, QByteArray>> headers;
    std::optional<QByteArray> body;

    URLRequest() = default;
    explicit URLRequest(const QUrl& u) : url(u) {}

    // Null when the field is missing.
    QByteArray header(QByteArrayView name) const;
    bool hasHeader(QByteArrayView name) const;
    void setHeader(const QByteArray& name, const QByteArray& value);
    void removeHeader(QByteArrayView name);
};

} // namespace platform

Q_DECLARE_METATYPE(platform::URLRequest)
