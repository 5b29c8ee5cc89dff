#include "Stroven/foundation/Base64.h"

#include <array>

namespace stroven {

CodecError::~CodecError() = default;

namespace Base64 {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// 0..63 for the alphabet, -1 for every other byte.
constexpr std::array<qint8, 256> kValues = [] {
    std::array<qint8, 256> t{};
    t.fill(-1);
    for (int i = 0; i < 64; ++i)
        t[static_cast<uchar>(kAlphabet[i])] = static_cast<qint8>(i);
    return t;
}();

bool takesPart(uchar c)
{
    return c == '=' || kValues[c] >= 0;
}

} // namespace

QString basex64EncodedString(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64());
}

QByteArray basex64EncodedData(const QByteArray& data)
{
    return data.toBase64();
}

QByteArray dataFromBasex64String(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7f)
            throw CodecError(QStringLiteral("InvalidParameter"),
                             QStringLiteral("Invalid parameter not satisfying: asciiData != nil"));
    const QByteArray ascii = text.toLatin1();
    const auto* bytes = reinterpret_cast<const uchar*>(ascii.constData());
    const qsizetype n = ascii.size();

    QByteArray out(n / 4 * 3 + 3, Qt::Uninitialized);
    char* o = out.data();
    qsizetype i = 0;
    while (i < n) {
        uchar g[4] = {bytes[i++], 0, 0, 0};
        // White space, line breaks and other foreign characters fall away here.
        if (!takesPart(g[0]))
            continue;
        for (int k = 1; k < 4; ++k) {
            while (i < n && !takesPart(bytes[i]))
                ++i;
            if (i == n)
                throw CodecError(QStringLiteral("Base64Error"),
                                 QStringLiteral("Premature end of Base64 string"));
            g[k] = bytes[i++];
        }
        // Once padding is met, everything after it is ignored.
        if (g[0] == '=' || g[1] == '=')
            break;
        *o++ = char((kValues[g[0]] << 2) | (kValues[g[1]] >> 4));
        if (g[2] == '=')
            break;
        *o++ = char(((kValues[g[1]] & 0x0f) << 4) | (kValues[g[2]] >> 2));
        if (g[3] == '=')
            break;
        *o++ = char(((kValues[g[2]] & 0x03) << 6) | kValues[g[3]]);
    }
    out.truncate(o - out.constData());
    return out;
}

QByteArray initWithBasex64String(const QString& text)
{
    return dataFromBasex64String(text);
}

} // namespace Base64
} // namespace stroven
