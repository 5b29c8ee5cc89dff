#include "Tessivar/journal/CSVExporter.h"

#include "Tessivar/journal/ExchangeText_p.h"

namespace tessivar {

namespace {
QString quoted(QString value)
{
    return u'"' + value.replace(u'"', QStringLiteral("\"\"")) + u'"';
}
} // namespace

QString CSVExporter::exportJournals(const QList<platform::ManagedObject*>& entries) const
{
    using namespace detail;
    QStringList lines;
    lines.reserve(entries.size());
    for (const platform::ManagedObject* entry : entries) {
        // Counts and durations in full: 32 bits end after 24 days.
        const QStringList fields{
            quoted(text(entry, QStringLiteral("app_id"))),
            quoted(text(entry, QStringLiteral("win_name"))),
            quoted(text(entry, QStringLiteral("resolvedURL"))),
            quoted(QString::number(entry->valueForKey(QStringLiteral("stare_count")).toLongLong())),
            quoted(QString::number(entry->valueForKey(QStringLiteral("duration")).toLongLong())),
            quoted(dateText(entry, QStringLiteral("start_date"), csvDateForm)),
            quoted(dateText(entry, QStringLiteral("end_date"), csvDateForm)),
        };
        lines.append(fields.join(u','));
    }
    return lines.join(u'\n');
}

} // namespace tessivar
