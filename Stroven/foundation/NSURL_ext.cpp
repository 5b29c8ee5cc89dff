#include "Stroven/foundation/NSURL_ext.h"

#include <QStringDecoder>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace stroven::NSURL_ext {

namespace {

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// nil for a malformed escape or bytes that are not UTF-8.
std::optional<QString> percentDecoded(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'%')
            continue;
        bytes += QStringView(text).mid(run, i - run).toUtf8();
        if (i + 2 >= text.size())
            return std::nullopt;
        const int hi = hexValue(text.at(i + 1)), lo = hexValue(text.at(i + 2));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes += char(hi * 16 + lo);
        i += 2;
        run = i + 1;
    }
    bytes += QStringView(text).mid(run).toUtf8();
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return out;
}

} // namespace

QVariant queryAsDictionary(const QUrl& self)
{
    if (!self.hasQuery())
        return {};
    QVariantMap out;
    const QStringList pieces = self.query(QUrl::FullyEncoded).split(u'&');
    for (const QString& piece : pieces) {
        const qsizetype eq = piece.indexOf(u'=');
        if (eq <= 0)
            continue;
        const QString name = piece.left(eq);
        const std::optional<QString> value = percentDecoded(piece.mid(eq + 1));
        if (value)
            out.insert(name, *value);
        else
            out.remove(name);
    }
    return out;
}

} // namespace stroven::NSURL_ext
