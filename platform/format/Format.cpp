#include "platform/format/Format.h"

#include "platform/values/Values.h"

namespace platform {

QString format(const QString& fmt, const QVariantList& args)
{
    QString out;
    out.reserve(fmt.size() + 16);
    int argIndex = 0;
    auto next = [&]() -> QVariant { return argIndex < args.size() ? args.at(argIndex++) : QVariant(); };
    const int n = fmt.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = fmt.at(i);
        if (c != u'%' || i + 1 >= n) {
            out += c;
            continue;
        }
        int j = i + 1;
        if (fmt.at(j) == u'%') {
            out += u'%';
            i = j;
            continue;
        }
        int precision = -1;
        if (fmt.at(j) == u'.') {
            int k = j + 1;
            int p = 0;
            bool digits = false;
            while (k < n && fmt.at(k).isDigit() && k - j <= 3) {
                p = p * 10 + fmt.at(k).digitValue();
                ++k;
                digits = true;
            }
            if (!digits || k >= n || fmt.at(k) != u'f') {
                out += c;
                continue;
            }
            precision = p;
            j = k;
        }
        int lengthMods = 0;
        while (j < n && fmt.at(j) == u'l' && lengthMods < 2) {
            ++j;
            ++lengthMods;
        }
        if (j >= n) {
            out += fmt.mid(i);
            break;
        }
        const QChar conv = fmt.at(j);
        bool handled = true;
        if (conv == u'@' && lengthMods == 0 && precision < 0) {
            const QVariant v = next();
            out += isNil(v) ? QStringLiteral("(null)") : description(v);
        } else if ((conv == u'd' || conv == u'i') && precision < 0) {
            out += QString::number(integerValue(next()));
        } else if (conv == u'u' && precision < 0) {
            out += QString::number(quint64(integerValue(next())));
        } else if (conv == u's' && lengthMods == 0 && precision < 0) {
            const QVariant v = next();
            out += isNil(v) ? QStringLiteral("(null)") : description(v);
        } else if (conv == u'f' && lengthMods <= 1) {
            out += QString::number(doubleValue(next()), 'f', precision < 0 ? 6 : precision);
        } else if ((conv == u'x' || conv == u'X') && precision < 0) {
            QString hex = QString::number(quint64(integerValue(next())), 16);
            out += conv == u'X' ? hex.toUpper() : hex;
        } else {
            handled = false;
        }
        if (handled)
            i = j;
        else
            out += c;
    }
    return out;
}

} // namespace platform
