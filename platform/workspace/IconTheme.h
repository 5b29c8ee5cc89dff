#pragma once
// Icons of the desktop's icon theme, read as images straight from the theme's files (the XDG icon-theme
// lookup: the theme, the themes it inherits, "hicolor", then the unthemed pixmaps), so that they can be
// had on any thread. Headless machines often have no theme at all: then the built-in images
// ("<resources>/icons/document.png", "folder.png") stand in.

#include <QImage>
#include <QString>
#include <QStringList>

namespace platform::workspace {

class IconTheme
{
public:
    // The file that shows the first of the names the theme has, in the size nearest `size`; null when
    // none of them is there.
    static QString lookup(const QStringList& names, int size);
    // That file's image, fitted into size x size; a null image when no file is found or none loads.
    static QImage image(const QStringList& names, int size);
    // The built-in image of a document, or of a folder, fitted into size x size. Never null.
    static QImage builtInImage(bool folder, int size);

    // The theme asked first: the one set here, else Qt's theme (read on the GUI thread only), else
    // the GTK setting, else "hicolor".
    static QString themeName();
    static void setThemeName(const QString& name);
};

} // namespace platform::workspace
