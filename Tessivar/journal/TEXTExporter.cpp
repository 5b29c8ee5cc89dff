#include "Tessivar/journal/TEXTExporter.h"

#include "Tessivar/journal/ExchangeText_p.h"

namespace tessivar {

QString TEXTExporter::exportJournals(const QList<platform::ManagedObject*>& entries) const
{
    using namespace detail;
    const QString separator = QString(77, u'-') + u'\n';
    QString out;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const platform::ManagedObject* entry = entries.at(i);
        if (i > 0)
            out += separator;
        out += text(entry, QStringLiteral("win_name")) + u'\n';
        out += QStringLiteral("  ") + text(entry, QStringLiteral("resolvedURL")) + u'\n';
        out += QStringLiteral("  from:") + dateText(entry, QStringLiteral("start_date"), textDateForm) + u' ';
        out += QStringLiteral("to:") + dateText(entry, QStringLiteral("end_date"), textDateForm) + u'\n';
    }
    return out;
}

} // namespace tessivar
