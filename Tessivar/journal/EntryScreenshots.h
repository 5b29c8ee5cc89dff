#pragma once
// The automatic screenshot that becomes an entry's image: the front window, scaled whole or cut to
// its top-left square, written as <support>/Images/<key>/<recid>.jpg.

#include <QImage>
#include <QString>

namespace tessivar {

// The front window of the active application; -1 when there is none.
int getFrontMostWindowID();
// That window alone; a null image when it cannot be read.
QImage takeScreenShotOfWindowID(int windowId);
// The rectangle of that size at the image's top-left corner, at the image's own resolution (less
// where the image is smaller).
QImage resizeImageRepTopLeft(const QImage& image, double width, double height);

// The screenshot of one window for the entry `recid` into the journal's support folder. Windows
// narrower or lower than 20 pixels are not shot; an earlier screenshot is replaced. Failures end
// quietly. Answers the file written, empty when none was.
QString recordScreenShotOfWindow(int windowId, const QString& recid, bool full, const QString& supportFolder);
// The same for a picture already taken.
QString writeEntryScreenShot(const QImage& shot, const QString& recid, bool full, const QString& supportFolder);
// The same for the front window.
QString recordScreenShot(const QString& appId, const QString& recid, bool full, const QString& supportFolder);

} // namespace tessivar
