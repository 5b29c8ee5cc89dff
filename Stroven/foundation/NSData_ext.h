#pragma once
// Byte helpers: unpadded base32 (RFC 4648 alphabet), MD5 digests and strict UTF-8 reading.

#include <QByteArray>
#include <QString>

#include <optional>

namespace stroven::NSData_ext {

// ceil(8 * size / 5) characters of A-Z and 2-7, no padding.
QString basex32EncodedString(const QByteArray& data);
// Upper or lower case accepted. Nil for text that is not ASCII, a length of 1, 3 or 6 modulo 8, a
// character outside the alphabet ("=" included) or non-zero bits left over in the last character.
// (A nil text cannot be passed here, so this decoder never raises.)
std::optional<QByteArray> dataFromBasex32String(const QString& encoded);
// MD5 as 32 lower-case hex digits.
QString md5HexDigest(const QByteArray& data);
// The bytes read as UTF-8, every byte kept (a leading byte-order mark too); nil when they are not valid
// UTF-8 (overlong forms and encoded surrogates included).
std::optional<QString> UTF8String(const QByteArray& data);

} // namespace stroven::NSData_ext
