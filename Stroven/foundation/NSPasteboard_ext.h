#pragma once
// Links, file lists and in-process drag objects on a pasteboard. A link is written in every form that
// other programs read (the two classic flavours, the URL-with-titles list, the URL type with its title,
// the plain text) and read back from the flavours or the URL-with-titles list. Main thread only.

#include "Stroven/foundation/MYURLLink.h"
#include "platform/pasteboard/Pasteboard.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <memory>
#include <optional>

class QTextDocument;

namespace stroven {

// The link's URL text ('url ') and its title ('urln'), as strings.
inline const QString URLCorePboardType = QStringLiteral("CorePasteboardFlavorType 0x75726C20");
inline const QString URLNCorePboardType = QStringLiteral("CorePasteboardFlavorType 0x75726C6E");
// A property list of two lists: URL texts, and the titles at the same positions.
inline const QString WebURLsWithTitlesPboardType = QStringLiteral("WebURLsWithTitlesPboardType");

namespace detail {

struct InternalDragObject
{
    QVariant object;
    // The pasteboard content the object was stored with (Pasteboard::localSerial).
    quint64 pasteboardSerial = 0;
};

// The objects of the drag under way, by type name; made on first use, main thread only.
QHash<QString, InternalDragObject>& internalDragAndDropObject();

} // namespace detail

namespace NSPasteboard_ext {

// Keeps the object in the process under the type (nil removes it) and puts the type name as that
// type's text on the pasteboard, so the pasteboard shows that such a drag is under way. Objects of
// earlier drags are dropped; a drag's objects go when its data is deleted (after the drop).
void setInternalObjectForType(platform::Pasteboard& pasteboard, const QVariant& object, const QString& type);
// The object stored under the type with this very pasteboard content; nil for anything else, so
// data from another process or an earlier drag never hands out an object.
QVariant internalObjectForType(const platform::Pasteboard& pasteboard, const QString& type);
void clearInternalObjects(platform::Pasteboard& pasteboard);

// Replaces the content with the link; the title is the link's name, or its URL text without one.
void setURLLink(platform::Pasteboard& pasteboard, const MYURLLink& link);
// The link of the flavours; without the URL flavour, the first pair of the URL-with-titles list; when
// neither is there, a link with a title in the URL type (what Linux browsers drag). A URL without
// a title is no link: nothing.
std::optional<MYURLLink> URLLink(const platform::Pasteboard& pasteboard);

// Each element made a path by `f` (those that give none are skipped); with at least one path, the
// content is replaced by the file list, else the pasteboard is left as it is.
void setFileList(platform::Pasteboard& pasteboard, const QVariantList& items);
// Clears the pasteboard, then writes the elements that `u` makes URLs of.
void setURLList(platform::Pasteboard& pasteboard, const QVariantList& items);

// The file list as it stands; else the plain text cut at tabs and line breaks, each piece trimmed,
// when every piece names an existing file or folder. Nothing when a piece names nothing, or without
// text or pieces.
std::optional<QStringList> fileList(const platform::Pasteboard& pasteboard);

// The plain text; nothing when there is none.
std::optional<QString> stringValue(const platform::Pasteboard& pasteboard);
// Styled text from the HTML on the pasteboard; null when there is none.
std::unique_ptr<QTextDocument> attributedString(const platform::Pasteboard& pasteboard);
// Adds the text as HTML and as plain text, keeping what is there.
void setAttributedString(platform::Pasteboard& pasteboard, const QTextDocument& text);
// Null when the pasteboard holds no image that decodes.
QImage image(const platform::Pasteboard& pasteboard);
[[nodiscard]] bool setImage(platform::Pasteboard& pasteboard, const QImage& image);

// A thumbnail of the content: the first of PNG, TIFF, PDF, HTML, web archive and RTF data, else a
// link's title, else the plain text, written to a private temporary file for file_thumbnail, which
// is removed again. Null when there is nothing to show.
QImage thumbnail(const platform::Pasteboard& pasteboard);

// For every type, its name and the size of its data; never the data, which may be private.
void dumpContent(const platform::Pasteboard& pasteboard);

} // namespace NSPasteboard_ext
} // namespace stroven
