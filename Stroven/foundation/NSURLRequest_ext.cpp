#include "Stroven/foundation/NSURLRequest_ext.h"

#include "Stroven/foundation/Base64.h"
#include "Stroven/foundation/NSString_ext.h"

#include <QStringDecoder>

namespace stroven::NSURLRequest_ext {

void setBasicAuthenticationUserPassword(platform::URLRequest& self, const QString& user, const QString& password)
{
    const QByteArray pair = QString(user + u':' + password).toUtf8();
    self.setHeader(QByteArrayLiteral("Authorization"), "Basic " + Base64::basex64EncodedData(pair));
}

std::optional<QVariantMap> allBodyFields(const platform::URLRequest& self)
{
    if (!self.body)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*self.body);
    if (decoder.hasError())
        return std::nullopt;
    QVariantMap fields;
    for (const QString& part : text.split(u'&')) {
        // The name is at least one character long: "=z" names nothing.
        const qsizetype eq = part.indexOf(u'=', 1);
        if (eq < 0)
            continue;
        const QString name = part.left(eq);
        if (const auto value = NSString_ext::decodeURL(part.mid(eq + 1)))
            fields.insert(name, *value);
        else
            fields.remove(name);
    }
    return fields;
}

} // namespace stroven::NSURLRequest_ext
