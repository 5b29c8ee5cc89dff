#pragma once
// Styled texts (document fragments): ordered by their plain text, and links made from a text.

#include <QString>
#include <QTextDocumentFragment>
#include <QUrl>

namespace stroven::NSAttributedString_ext {

// Negative, 0 or positive, as the plain texts compare.
int compare(const QTextDocumentFragment& self, const QTextDocumentFragment& other);
// The text as one anchor to the URL's absolute text, blue and underlined.
QTextDocumentFragment hyperlinkFromStringWithURL(const QString& text, const QUrl& url);

} // namespace stroven::NSAttributedString_ext
