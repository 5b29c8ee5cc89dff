#include "Tessivar/journal/XMLExporter.h"

#include "Stroven/foundation/NSString_ext.h"
#include "Tessivar/journal/ExchangeText_p.h"

namespace tessivar {

namespace {

QString element(const QString& name, const QString& value)
{
    return u'<' + name + u'>' + XMLExporter::xmlText(value) + QStringLiteral("</") + name +
           QStringLiteral(">\n");
}

} // namespace

QString XMLExporter::xmlText(const QString& value)
{
    const QString clean = detail::xmlCharacters(value);
    // A carriage return would be read back as a line feed.
    return stroven::NSString_ext::XMLEncodedString(clean).replace(u'\r', QStringLiteral("&#13;"));
}

QString XMLExporter::exportJournalsRelationships(const QList<platform::ManagedObject*>& entries,
                                                 const QList<platform::ManagedObject*>& relations) const
{
    using namespace detail;
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<journal>\n");
    for (const platform::ManagedObject* entry : entries) {
        xml += QStringLiteral("<entry id=\"") + xmlText(text(entry, QStringLiteral("recid"))) +
               QStringLiteral("\">\n");
        xml += element(QStringLiteral("url_path"), text(entry, QStringLiteral("resolvedURL")));
        xml += element(QStringLiteral("title"), text(entry, QStringLiteral("win_name")));
        xml += element(QStringLiteral("stare_count"),
                       QString::number(entry->valueForKey(QStringLiteral("stare_count")).toLongLong()));
        xml +=
            element(QStringLiteral("start_date"), dateText(entry, QStringLiteral("start_date"), xmlDateForm));
        xml += element(QStringLiteral("end_date"), dateText(entry, QStringLiteral("end_date"), xmlDateForm));
        xml += element(QStringLiteral("app_name"), text(entry, QStringLiteral("app_name")));
        xml += element(QStringLiteral("app_id"), text(entry, QStringLiteral("app_id")));
        xml += QStringLiteral("</entry>\n");
    }
    xml += QStringLiteral("<relationships>\n");
    for (const platform::ManagedObject* relation : relations) {
        xml += QStringLiteral("<entry from_id=\"") + xmlText(text(relation, QStringLiteral("fromEntry"))) +
               QStringLiteral("\" to_id=\"") + xmlText(text(relation, QStringLiteral("toEntry"))) +
               QStringLiteral("\">\n");
        xml += element(QStringLiteral("switch_count"),
                       QString::number(relation->valueForKey(QStringLiteral("switch_count")).toLongLong()));
        xml += element(QStringLiteral("start_date"),
                       dateText(relation, QStringLiteral("start_date"), xmlDateForm));
        xml +=
            element(QStringLiteral("end_date"), dateText(relation, QStringLiteral("end_date"), xmlDateForm));
        xml += QStringLiteral("</entry>\n");
    }
    xml += QStringLiteral("</relationships>\n</journal>\n");
    return xml;
}

} // namespace tessivar
