#include "Stroven/interface/NSAttributedString_ext.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace stroven::NSAttributedString_ext {

int compare(const QTextDocumentFragment& self, const QTextDocumentFragment& other)
{
    const int c = self.toPlainText().compare(other.toPlainText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QTextDocumentFragment hyperlinkFromStringWithURL(const QString& text, const QUrl& url)
{
    QTextDocument doc;
    QTextCursor cursor(&doc);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(url.toString(QUrl::FullyEncoded));
    format.setForeground(QColor(Qt::blue));
    format.setFontUnderline(true);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    cursor.insertText(text, format);
    return QTextDocumentFragment(&doc);
}

} // namespace stroven::NSAttributedString_ext
