#include "Tessivar/journal/PlainFileName_p.h"

#include "Stroven/foundation/NSString_ext.h"

namespace tessivar::detail {

namespace {
constexpr qsizetype kMaxNameBytes = 200;
}

QString plainFileName(const QString& name)
{
    QString base =
        name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    base.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
    base = stroven::NSString_ext::trim(base);
    while (base.toUtf8().size() > kMaxNameBytes)
        base.chop(1);
    if (base.isEmpty() || base == QStringLiteral(".") || base == QStringLiteral(".."))
        return {};
    return base;
}

} // namespace tessivar::detail
