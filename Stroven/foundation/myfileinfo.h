#pragma once
// What a file or a location is, for display (size, dates, metadata, display name, kind text, icon,
// thumbnail, handling applications, MIME type, MD5 digest), and handing it to the desktop (open,
// reveal). None of them raises or logs; a missing file or an unknown type gives the empty answer or
// the fall-back each line names. Paths and URL texts are told apart by their first characters.
//
// Opening never runs a program: a desktop entry, an executable, a shared library or a script with an
// executable bit is revealed in the file manager instead.
//
// file_thumbnail (and file_icon, which it falls back to) use QImage only and may be called on any thread.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace stroven {

// File facts

// Size in bytes; 0 when the attributes cannot be read.
qint64 file_size(const QString& path);
// Modification date (UTC); a null date (nil) when the attributes cannot be read.
QDateTime file_mdate(const QString& path);
// YES when the modification date is later than the date, and when it cannot be read.
bool has_changed(const QString& path, const QDateTime& date);
// MD5 of the whole contents as 32 lower-case hex digits; nil when the file cannot be read.
QString file_md5(const QString& path);
// One metadata attribute as text ("kMDItemDisplayName", "kMDItemContentType", ...); a leading "~" is
// expanded; nil when either argument is nil, nothing is at the path or the attribute is missing.
QString file_mdata(const QString& path, const QString& attribute);
// Every attribute as a one-entry map, name to the description of its value, ordered by name; a list
// value gives one map per element. Empty (nil) when the path is nil or nothing is there.
QVariantList file_all_mdata(const QString& path);
// The metadata display name; else path_basename_noext of the path.
QString displayname(const QString& path);
// Kind text of a path or URL text (a URL is taken by its text): a file's type description by its
// extension (by its content when it has none); "Web Site" for http: and https:, "eMail Message" for
// message:, else the scheme. A text beginning with "/" or "~" is a path even when it holds ":".
QString file_kind(const QVariant& pathOrUrl);
// Desktop-file ids of the applications for the type of the path's extension, the default first.
QStringList file_handlers(const QString& path);
// The MIME type of the file (of its name when nothing is there); nil for folders and unknown types.
QString file_mime(const QString& path);

// Icons and thumbnails

inline constexpr int kFileIconSize = 256;
inline constexpr int kThumbnailSize = 512;

// "/..." and "~...": the icon of that file; "file://...": of the URL's path; "message:...": of a mail
// message; anything else: of an internet location. Never null: without an icon theme the built-in
// document and folder images stand in.
QImage file_icon(const QVariant& pathOrUrl, int size = kFileIconSize);
// The icon of the application with that desktop-file id; a null image when there is no such application.
QImage app_icon(const QString& applicationId, int size = kFileIconSize);
// A picture of the item's content within 512 x 512 in its own pixel size ("/..." is a path, anything
// else a URL text); file_icon of the same text when none can be made.
QImage file_thumbnail(const QVariant& pathOrUrl);

// Opening

// nil does nothing; a URL is opened with its default application; anything else is made a URL by `u`
// of its description first.
void open_url(const QVariant& object);
// nil does nothing; the file is opened with its default application.
void open_file(const QString& path);
// nil does nothing; a text is made a URL by `u`; a file URL is shown selected in the file manager,
// any other URL is opened.
void reveal_url(const QVariant& urlOrText);

} // namespace stroven
