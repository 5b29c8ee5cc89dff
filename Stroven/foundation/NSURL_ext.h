#pragma once
// URL query parsing.

#include <QUrl>
#include <QVariant>

namespace stroven::NSURL_ext {

// The query as a map: pieces split at "&", each cut at its first "="; names stay escaped, values are
// percent-decoded as UTF-8 ("+" stays "+"). Pieces without "=" or beginning with it are skipped, a
// later name wins, and a value that does not decode removes its name. nil when there is no query.
QVariant queryAsDictionary(const QUrl& self);

} // namespace stroven::NSURL_ext
