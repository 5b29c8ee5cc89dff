#pragma once
// Pictures of a file's content (not its icon): images through QImageReader, scaled down while reading;
// the first page of a PDF through poppler's "pdftoppm" when it is installed. Only QImage is used, so
// any thread may ask; the PDF road waits for the child program.

#include <QImage>
#include <QSize>
#include <QString>

namespace platform::workspace {

class Thumbnailer
{
public:
    // An image of at most maxSize, in the picture's own proportions (never enlarged); a null image
    // when the file's content cannot be pictured.
    static QImage thumbnail(const QString& path, const QSize& maxSize);
    // The desktop's cached thumbnail of the file ($XDG_CACHE_HOME/thumbnails, "x-large" before
    // "large"), only when its recorded modification time is the file's; a null image otherwise.
    static QImage cachedThumbnail(const QString& path);
};

} // namespace platform::workspace
