#pragma once
// Base64 with the standard alphabet and "=" padding, no line breaks (RFC 4648).
//
// The decoders raise CodecError: "InvalidParameter" for text that is not ASCII, "Base64Error"
// ("Premature end of Base64 string") when the text ends inside a group. Callers with outside input catch.

#include "Stroven/foundation/CodecError.h"

#include <QByteArray>
#include <QString>

namespace stroven::Base64 {

QString basex64EncodedString(const QByteArray& data);
// The same text as ASCII bytes.
QByteArray basex64EncodedData(const QByteArray& data);
// Characters outside the alphabet are skipped, and so is everything after the first padded group.
QByteArray dataFromBasex64String(const QString& text);
QByteArray initWithBasex64String(const QString& text);

} // namespace stroven::Base64
