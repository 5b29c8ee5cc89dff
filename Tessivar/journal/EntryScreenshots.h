#pragma once
// The automatic screenshot that becomes an entry's image: the front window, scaled whole or cut to
// its top-left square, written as <support>/Images/<key>/<recid>.jpg. And the pictures of an
// entry's item for the thumbnail and report views; those keep no state and any thread may ask.

#include <QImage>
#include <QRect>
#include <QString>

namespace tessivar {

// The front window of the active application; -1 when there is none.
int getFrontMostWindowID();
// That window alone; a null image when it cannot be read.
QImage takeScreenShotOfWindowID(int windowId);
// The rectangle of that size at the image's top-left corner, at the image's own resolution (less
// where the image is smaller).
QImage resize_image_rep2(const QImage& image, double width, double height);
// That rectangle of the image (top-left origin); the part inside the image.
QImage crop_image_rep(const QImage& image, const QRect& rect);

// A picture of the item's content at most 768 pixels a side ("/..." a path, else a URL text): the
// file's own content, else the desktop's cached thumbnail, else the item's icon.
QImage smallThumbnail(const QString& pathOrUrl);
// The same at most 1500 pixels a side, with uniform bands at the top and bottom trimmed.
QImage reportThumbnail(const QString& pathOrUrl);
// The rectangle to keep of an image whose top or bottom band of one colour (or transparent) is 6
// rows or more; the empty rectangle for no trimming. Pixels are compared premultiplied.
QRect guessCroppingBox(const QImage& image, int width, int height);

// The screenshot of one window for the entry `recid` into the journal's support folder. Windows
// narrower or lower than 20 pixels are not shot; an earlier screenshot is replaced. Failures end
// quietly. Answers the file written, empty when none was.
QString recordScreenShotOfWindow(int windowId, const QString& recid, bool full, const QString& supportFolder);
// The same for a picture already taken.
QString writeEntryScreenShot(const QImage& shot, const QString& recid, bool full, const QString& supportFolder);
// The same for the front window.
QString recordScreenShot(const QString& appId, const QString& recid, bool full, const QString& supportFolder);

} // namespace tessivar
