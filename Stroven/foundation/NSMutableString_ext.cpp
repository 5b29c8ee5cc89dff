#include "Stroven/foundation/NSMutableString_ext.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "platform/format/Format.h"
#include "platform/values/Values.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcFoundation, "stroven.foundation", QtInfoMsg)
}

namespace stroven::NSMutableString_ext {

namespace detail {

void expandWith(QString& self, const std::function<QVariant(const QString&)>& lookupFirst, Inserted inserted)
{
    const QString opening = QStringLiteral("${");
    qsizetype pos = 0;
    QString out;
    for (;;) {
        const qsizetype start = self.indexOf(opening, pos);
        if (start < 0) {
            if (pos == 0)
                return;
            out += QStringView(self).mid(pos);
            self = out;
            return;
        }
        const bool escaped = start > 0 && self.at(start - 1) == u'\\';
        const qsizetype close = self.indexOf(u'}', start + 2);
        if (close < 0) {
            qCWarning(lcFoundation).noquote()
                << platform::format(QStringLiteral("%@ has no closing brace. Opening brace at position %d"),
                                    {self, qint64(start)});
            if (pos == 0)
                return;
            out += QStringView(self).mid(pos);
            self = out;
            return;
        }
        if (escaped) {
            out += QStringView(self).mid(pos, start - 1 - pos);
            out += QStringView(self).mid(start, close + 1 - start);
        } else {
            out += QStringView(self).mid(pos, start - pos);
            const QString name = self.mid(start + 2, close - start - 2);
            QVariant value = lookupFirst ? lookupFirst(name) : QVariant();
            if (platform::isNil(value))
                value = get_env(name);
            if (!platform::isNil(value)) {
                QString text = platform::description(value);
                if (inserted == Inserted::ForFormat)
                    text.replace(u'%', QStringLiteral("%%"));
                out += text;
            }
        }
        pos = close + 1;
    }
}

} // namespace detail

int expand(QString& self, const QVariant& dictionary)
{
    if (platform::isNilOrNull(dictionary)) {
        detail::expandWith(self, {});
        return 0;
    }
    detail::expandWith(
        self, [&dictionary](const QString& name) { return platform::valueForKey(dictionary, name); });
    return 0;
}

int replaceWith(QString& self, const QString& find, const QString& replacement)
{
    if (find.isEmpty())
        return 0;
    // Counted as replace() replaces: left to right, without overlaps.
    int count = 0;
    for (qsizetype i = self.indexOf(find); i >= 0; i = self.indexOf(find, i + find.size()))
        ++count;
    if (count > 0)
        self.replace(find, replacement, Qt::CaseSensitive);
    return count;
}

void prependString(QString& self, const QString& text)
{
    if (!text.isNull())
        self.prepend(text);
}

QString& stringValue(QString& self)
{
    return self;
}

void setStringValue(QString& self, const QString& text)
{
    self = text;
}

} // namespace stroven::NSMutableString_ext
