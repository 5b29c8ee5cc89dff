#pragma once
// Answering a request of a page scheme. The engine gives a scheme request no body, so pages send one
// as base64 in the header "ssb-body" (at most 64 KiB); requestOfJob hands it on as the body.

#include "platform/web/URLRequest.h"

#include <QByteArray>

class QWebEngineUrlRequestJob;

namespace platform::web {

inline constexpr qsizetype kMaxBodyBytes = 64 * 1024;

URLRequest requestOfJob(const QWebEngineUrlRequestJob* job);
// Status 200 with the data; the engine keeps no copy.
void replyToJob(QWebEngineUrlRequestJob* job, const QByteArray& contentType, const QByteArray& data);
// What the page sees as a failed request.
void failJob(QWebEngineUrlRequestJob* job);

} // namespace platform::web
