#pragma once
// What the recorder and the journal windows share: which applications and locations are never
// recorded, the text forms of file URLs (normal and journal-relative), the counting of switches
// between entries, the input-event count, relative date offsets, and two operations on an entry's
// file. The link folders are in LinkFolders.h.
//
// Texts: a null QString is nil. url_path forms: "file://localhost/" + percent-encoded absolute path,
// "./" + the path inside the journal's support folder, or any other URL text unchanged.

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace platform {
class ManagedObject;
class ObjectContext;
} // namespace platform

namespace tessivar {

class JournalEntry;

// Record ids: 36 characters, hexadecimal digits (either case) in groups 8-4-4-4-12. Only such texts
// ever become parts of file names.
bool isRecordID(const QString& text);

// Application names and ids that are never recorded: the user default "never_record_apps", or the
// built-in list while it is not set.
QStringList neverRecordApps();
QStringList defaultNeverRecordApps();
// The name or id equals (letter case counted) one of neverRecordApps().
bool isSystemApp(const QString& nameOrId);

// File URL texts of the system's own places: the root, hidden items at the top, /proc, /sys, /dev,
// /run, /tmp, /usr, /etc, /var, /boot and the user's ~/.config, ~/.cache, ~/.local (each folder and
// everything in it).
bool isSystemPath(const QString& urlPath);
// The home folder and the desktop folder themselves (not what is inside them).
bool isIgnoredPath(const QString& urlPath);

// "./..." and "file:..." texts: "file:///" becomes "file://localhost/" and one trailing "/" is cut;
// other texts come back unchanged; nil stays nil.
QString mkProperPath(const QString& text);
QString mkProperURLPath(const QString& text);
// "./" + the rest when the text names something inside the context's support folder (user info
// "JOURNAL_SUPPORT"), in either file URL spelling; else the text. Nil for nil.
QString makeRelativePath(const platform::ObjectContext* context, const QString& text);

// "file://localhost" + the percent-encoded path (URLEncodedString); nil for an empty path.
QString fileURLTextForPath(const QString& path);
// The decoded path of a "file:" URL text; nil for anything else.
QString pathForFileURLText(const QString& text);

// Counts a switch from one entry to another (by recid) in the context's RelationEntry rows: the row
// of the same direction last counted within 7200 s (60 s for flags 1) gets 1 more (11 for flags 1),
// else a new row starts at 1 (11). Nil (nullptr) when the ids are equal or either is empty.
platform::ManagedObject* recordRelation(platform::ObjectContext* context, const QString& fromID,
                                        const QString& toID, int flags);

// The input events of the desktop, weighted (key up, wheel notch and other-button down 1, every other
// counted kind 10), since the program first asked; only differences mean anything.
qint64 getEventCount();

// The date moved by "<n> s|m|h|d|w" (a bare number means minutes, blanks allowed around); the date
// unchanged for any other text and for amounts too large to move a date by.
QDateTime adjustDate(const QString& offset, const QDateTime& date);

// The path when it lies in the folder; else a copy under a free name in the folder (made when
// missing), or nil when the copy failed.
QString makePathLocal(const QString& path, const QString& folder);

// Renames the entry's file after its title (a safe file name: "/" becomes ":", no control
// characters, never "." or "..", at most 255 bytes, the file's extension kept) and points url_path
// at the new name. Nothing happens when the file cannot be moved.
void sync_item_filename(JournalEntry* entry);

} // namespace tessivar
