#include "Stroven/foundation/NSData_ext.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <array>

namespace stroven::NSData_ext {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
constexpr char kFirst = '2';
constexpr char kLast = 'z';

// One entry per character from "2" to "z": 0..25 for A-Z and a-z, 26..31 for 2-7, -1 for the rest.
constexpr std::array<qint8, kLast - kFirst + 1> kValues = [] {
    std::array<qint8, kLast - kFirst + 1> t{};
    t.fill(-1);
    for (int i = 0; i < 32; ++i) {
        const char c = kAlphabet[i];
        t[c - kFirst] = static_cast<qint8>(i);
        if (c >= 'A' && c <= 'Z')
            t[c - 'A' + 'a' - kFirst] = static_cast<qint8>(i);
    }
    return t;
}();

int value(char16_t c)
{
    return (c < kFirst || c > kLast) ? -1 : kValues[c - kFirst];
}

} // namespace

QString basex32EncodedString(const QByteArray& data)
{
    QString out;
    out.reserve((data.size() * 8 + 4) / 5);
    quint32 bits = 0;
    int count = 0;
    for (const char byte : data) {
        bits = (bits << 8) | static_cast<uchar>(byte);
        count += 8;
        while (count >= 5) {
            count -= 5;
            out.append(QLatin1Char(kAlphabet[(bits >> count) & 0x1f]));
        }
        bits &= (1u << count) - 1;
    }
    if (count > 0)
        out.append(QLatin1Char(kAlphabet[(bits << (5 - count)) & 0x1f]));
    return out;
}

std::optional<QByteArray> dataFromBasex32String(const QString& encoded)
{
    const qsizetype rest = encoded.size() % 8;
    if (rest == 1 || rest == 3 || rest == 6)
        return std::nullopt;
    QByteArray out;
    out.reserve(encoded.size() * 5 / 8);
    quint32 bits = 0;
    int count = 0;
    for (const QChar c : encoded) {
        // Non-ASCII text is refused here too: no such character has a value.
        const int v = value(c.unicode());
        if (v < 0)
            return std::nullopt;
        bits = (bits << 5) | quint32(v);
        count += 5;
        if (count >= 8) {
            count -= 8;
            out.append(char((bits >> count) & 0xff));
        }
        bits &= (1u << count) - 1;
    }
    if (bits != 0)
        return std::nullopt;
    return out;
}

QString md5HexDigest(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

std::optional<QString> UTF8String(const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace stroven::NSData_ext
