#include "Tessivar/journal/JournalPreview.h"

#include "platform/values/Values.h"

namespace tessivar {

QString htmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

QString journalPreviewHtml(const QList<PreviewRow>& rows)
{
    auto cell = [](const QVariant& v) {
        return platform::isNil(v) || platform::isNullObject(v) ? QString()
                                                               : htmlText(platform::description(v));
    };
    QString html = QStringLiteral("<html><head><style>"
                                  "* { font-family:'Lucida Grande';font-size:12px; }"
                                  "</style>"
                                  "<body bgcolor=\"white\"><table>");
    for (const PreviewRow& r : rows)
        html += QStringLiteral("<tr><td>") + cell(r.app_name) + QStringLiteral("</td><td nowrap>") +
                cell(r.win_name) + QStringLiteral("</td></tr>");
    html += QStringLiteral("</table></body></html>");
    return html;
}

} // namespace tessivar
