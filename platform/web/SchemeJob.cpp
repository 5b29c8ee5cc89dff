#include "platform/web/SchemeJob.h"

#include <QBuffer>
#include <QMap>
#include <QWebEngineUrlRequestJob>

namespace platform::web {

URLRequest requestOfJob(const QWebEngineUrlRequestJob* job)
{
    URLRequest request(job->requestUrl());
    request.method = job->requestMethod();
    const QMap<QByteArray, QByteArray> headers = job->requestHeaders();
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        if (it.key().compare("ssb-body", Qt::CaseInsensitive) == 0) {
            auto decoded = QByteArray::fromBase64Encoding(it.value(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded && decoded.decoded.size() <= kMaxBodyBytes)
                request.body = decoded.decoded;
            continue;
        }
        request.headers.append({it.key(), it.value()});
    }
    return request;
}

void replyToJob(QWebEngineUrlRequestJob* job, const QByteArray& contentType, const QByteArray& data)
{
    auto* buffer = new QBuffer(job);
    buffer->setData(data);
    buffer->open(QIODevice::ReadOnly);
    job->reply(contentType, buffer);
}

void failJob(QWebEngineUrlRequestJob* job)
{
    job->fail(QWebEngineUrlRequestJob::RequestFailed);
}

} // namespace platform::web
