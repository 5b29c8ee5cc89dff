#include "Tessivar/journal/VCALExporter.h"

#include "Tessivar/journal/ExchangeText_p.h"
#include "Tessivar/journal/JournalLog_p.h"

namespace tessivar {

namespace {

// TEXT values: backslash, semicolon, comma and line breaks escaped.
QString escaped(QString value)
{
    value.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u';', QStringLiteral("\\;"))
        .replace(u',', QStringLiteral("\\,"));
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"))
        .replace(u'\n', QStringLiteral("\\n"))
        .replace(u'\r', QStringLiteral("\\n"));
    return value;
}

// A content line folded at 75 octets, never inside a UTF-8 sequence; continuation lines begin with a blank.
QByteArray folded(const QString& line)
{
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    qsizetype start = 0;
    int limit = 75;
    while (utf8.size() - start > limit) {
        qsizetype end = start + limit;
        while (end > start && (quint8(utf8[end]) & 0xC0) == 0x80)
            --end;
        out += utf8.mid(start, end - start) + "\r\n ";
        start = end;
        limit = 74; // the leading blank counts
    }
    out += utf8.mid(start) + "\r\n";
    return out;
}

} // namespace

QByteArray VCALExporter::exportJournals(const QList<platform::ManagedObject*>& entries) const
{
    using namespace detail;
    QByteArray out;
    for (const char* line : {"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//pelvaro//NONSGML tessivar v1.0//EN",
                             "CALSCALE:GREGORIAN"})
        out += QByteArray(line) + "\r\n";
    for (const platform::ManagedObject* entry : entries) {
        if (entry->valueForKey(QStringLiteral("duration")).toLongLong() < shortestEventMs)
            continue;
        const QString url = text(entry, QStringLiteral("resolvedURL"));
        out += "BEGIN:VEVENT\r\n";
        // A URI value is not TEXT: it stays unescaped.
        out += folded(QStringLiteral("URL;VALUE=URI:") + url);
        out += folded(QStringLiteral("UID:") + escaped(text(entry, QStringLiteral("recid"))));
        out +=
            folded(QStringLiteral("DTSTART:") + dateText(entry, QStringLiteral("start_date"), csvDateForm));
        out += folded(QStringLiteral("DTEND:") + dateText(entry, QStringLiteral("end_date"), csvDateForm));
        out += folded(QStringLiteral("SUMMARY:") + escaped(text(entry, QStringLiteral("win_name"))));
        out += folded(QStringLiteral("DESCRIPTION:") + escaped(url));
        out += "END:VEVENT\r\n";
    }
    out += "END:VCALENDAR\r\n";
    // Every title and address of the journal: never at the default level.
    qCDebug(detail::lcJournal).noquote() << QString::fromUtf8(out);
    return out;
}

} // namespace tessivar
