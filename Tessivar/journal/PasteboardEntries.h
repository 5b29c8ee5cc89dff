#pragma once
// Entries made outside the recorder: the constructor of every hand-made entry, entries from what a
// pasteboard holds (the transfer type of the maker's other product, file lists, links, styled text),
// entries for the files a drop carries, and the export of entries in that transfer type.

#include "platform/pasteboard/Pasteboard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {
class ManagedObject;
class ObjectContext;
} // namespace platform

namespace tessivar {

// A keyed archive of records (title, appid, url, comments, thumbnail) that the other product reads.
inline const QString kQuatrelTransferableType = QStringLiteral("com.pelvaro.quatrel.transferable");

using EntryList = QList<platform::ManagedObject*>;

// A new JournalEntry: new recid, stare_count 1, both dates now, url_path from the URL, app_name,
// win_name (the title cut before its first "■", trimmed), the context's active tags, not flagged.
// Nil (logs "MC is NIL") without a context.
platform::ManagedObject* createJournalItemMC(platform::ObjectContext* context, const QString& applicationName,
                                             const QString& title, const QUrl& url);

// The first kind of content that gives entries: the transfer type, else the file list (one entry per
// file), else a link, else styled text kept as one scrap note. Nothing when none was made or without
// a context.
std::optional<EntryList> createFromPasteboard(platform::ObjectContext* context,
                                              const platform::Pasteboard& pasteboard);

// One entry per record of the transfer type; an application id that names an installed application
// gives its name, else "Record". A thumbnail is copied into the entry's images folder only when it
// is a readable local image file of sane size. Nothing without the type, with data that does not
// unarchive, or with no records.
std::optional<EntryList> import_transferable(platform::ObjectContext* context,
                                             const platform::Pasteboard& pasteboard);
// Adds the entries' records in the transfer type to what the pasteboard holds.
void export_transferable(const EntryList& entries, platform::Pasteboard& pasteboard);

// A file that a drop carries as data under a name of the sender's choosing.
struct PromisedFile
{
    QString name;
    QByteArray data;
};

// Linux has no file promises; what stands in for them is file data with a name: Mozilla programs'
// suggested file name ("application/x-moz-file-promise-dest-filename") beside the file's bytes as
// "application/octet-stream" or an image type. Empty when the drop carries no such pair.
QList<PromisedFile> promisedFilesOfDrop(const platform::Pasteboard& drop);

// Writes each file, under its name reduced to a base name and made free, into the journal's
// "Scraps" folder and makes an entry for it ("Record", the name, the file). Files that cannot be
// written make no entry. Nothing without a support folder.
std::optional<EntryList> savePromissedFiles(platform::ObjectContext* context,
                                            const QList<PromisedFile>& files);
std::optional<EntryList> savePromissedFiles(platform::ObjectContext* context,
                                            const platform::Pasteboard& drop);

namespace detail {

// The path of a thumbnail named by another program's URL text, when it is a local, readable,
// regular image file of at most kMaxThumbnailBytes; else a null text.
inline constexpr qint64 kMaxThumbnailBytes = 32 * 1024 * 1024;
QString importableThumbnailPath(const QString& urlText);

} // namespace detail

} // namespace tessivar
