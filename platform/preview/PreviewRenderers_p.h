#pragma once
// The built-in renderers of the preview view, each a widget made for one item.

#include "platform/preview/PreviewView.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

class QWidget;

namespace platform::preview::detail {

// The renderer that suits the URL: by the MIME type of a file that is there, Icon for the rest.
RendererKind kindForUrl(const QUrl& url);

// A null image when the file does not decode; larger images come scaled to fit the cap.
QImage readImage(const QString& path, int maxSide);
// The text of the first bytes: UTF-8 when they are valid UTF-8 (a sequence cut at the end of a
// truncated read is dropped), else Latin-1.
QString decodeText(const QByteArray& bytes, bool truncated);

QWidget* makeImageRenderer(const QImage& image);
QWidget* makeTextRenderer(const QString& text);
// A page that runs no script, loads nothing remote and hands clicked file, http and https links to the
// workspace. `html` null: the file at `url` is shown.
QWidget* makeHtmlRenderer(const QUrl& url, const QByteArray& html);
// Null when the document does not load.
QWidget* makePdfRenderer(const QString& path);
QWidget* makeIconRenderer(const QUrl& url, const QString& title);

} // namespace platform::preview::detail
