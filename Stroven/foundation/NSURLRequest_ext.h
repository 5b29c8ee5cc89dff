#pragma once
// Request conveniences: basic authentication and the fields of a form-encoded body.

#include "platform/web/URLRequest.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace stroven::NSURLRequest_ext {

// "Authorization: Basic " and the base64 of "user:password" in UTF-8.
void setBasicAuthenticationUserPassword(platform::URLRequest& self, const QString& user, const QString& password);
// The body's "name=value" parts (split at "&", values percent-decoded as UTF-8, later names win, a
// value that does not decode removes its name); nil without a body or when the body is not UTF-8.
std::optional<QVariantMap> allBodyFields(const platform::URLRequest& self);

} // namespace stroven::NSURLRequest_ext
