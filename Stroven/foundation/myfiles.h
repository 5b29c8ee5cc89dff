#pragma once
// Paths and files: pure path-text functions, existence tests, folder guarantees, numbered unique names,
// private temporary names, pattern operations and property-list files.
//
// Paths are texts; a null text is nil. Everything is synchronous and reports failure through its
// result (false, a null text, an empty list) without logging; only the two folder guarantees raise.
// Functions that take a pattern treat "*", "?" and "[" as wildcards: a caller that means one known
// path escapes them with a backslash (path_glob_escaped) or uses the single-item operation.

#include "Stroven/foundation/DirectoryError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace stroven {

// Path texts (no file-system access)

// A "file:///" or "file://localhost/" text is first turned into its decoded path (nil when it does
// not parse). Then: the text before the last "/"; "/" when the only "/" is the first character; the
// text itself when it holds no "/". Nil for nil and the empty text.
QString path_dirname(const QString& path);
// The last component, trailing "/" ignored; "/" stays "/".
QString path_basename(const QString& path);
// The last component of the standardized path without its last extension (a leading "." is no
// extension: ".profile" stays whole).
QString path_basename_noext(const QString& path);
// The text after the last "." of that component; empty when there is none or only a leading one.
QString path_basename_ext(const QString& path);
bool is_filetype(const QString& path, const QString& extension);
// Holds "://".
bool is_url(const QString& text);
// "~" and "~user" expanded, empty and "." components dropped, ".." resolved in absolute paths,
// trailing "/" removed. Lexical: links are not followed.
QString path_standardized(const QString& path);
// The path as a pattern that matches only itself.
QString path_glob_escaped(const QString& path);

// The resource of that file name in the application's resources; nil when absent.
QString resource_path(const QString& fileName);
QString document_directory();

// Temporary names: a path in a folder only this user can enter, that nothing holds yet and that no
// one can guess (milliseconds since 2001, then random digits). Nothing is created at the name;
// nil when no private folder can be made.
QString mk_temp();
QString mk_temp_fileext(const QString& extension);
// The file name keeps its last component and extension behind a random prefix.
QString mk_temp_filename(const QString& fileName);

// The path when nothing exists there; else "<folder>/<name> <n>.<ext>" ("<name> <n>" without an
// extension) with n from one process-wide counter that starts at 1 and only grows.
QString mk_unique_filename(const QString& path);
// The template without its "%d" (and the blanks before it) when that name is free; else the template
// formatted with 1, 2, ... until a free one. A template without "%d" is numbered " <n>" at its end.
QString mk_unique_name(const QString& nameTemplate, const QStringList& takenNames);

// Existence (a leading "~" is expanded; no ${NAME})

// Anything there, a link's target counting (a dangling link is nothing).
bool path_exists(const QString& path);
bool file_exists(const QString& path);
bool dir_exists(const QString& path);
// A folder whose extension is a package type ("rtfd", "tessinoted").
bool is_bundle(const QString& path);
// A symbolic link whose destination can be read (dangling links count).
bool is_link(const QString& path);
// The first candidate, normalised by f, at which something other than a folder exists; nil if none.
QString existing_file(const QVariantList& candidates);

// Folders ("~" expanded). True when a folder stands there afterwards (also when one was there).

[[nodiscard]] bool mk_dir(const QString& path);
[[nodiscard]] bool mk_dirs(const QString& path);
// Normalise with f, make the folder with its parents, answer the normalised path. Raise
// DirectoryError("path is null") when f gives nothing, DirectoryError("unable to create dir <folder>")
// when no folder stands there afterwards.
QString ensure_dir_exists(const QVariant& path);
// The same for the folder that will hold the file; answers the normalised file path.
QString ensure_dirname_exists(const QVariant& filePath);
// As ensure_dir_exists, but every folder made here is its owner's only (0700); folders that were
// there keep their modes.
QString ensure_private_dir_exists(const QVariant& path);

// File operations

enum class PatternExpansion {
    // ${NAME} with the user defaults asked first.
    UserDefaults,
    // ${NAME} from the application's environment only (f): for patterns that name folders code is
    // loaded from, which a user default must never redirect.
    EnvironmentOnly,
};

// The matching paths in the C library's sorted order, "~" expanded, folders marked with a trailing
// "/". A pattern with "{" after its first character is ${NAME}-expanded first. Empty when nothing
// matches or on error.
QStringList ls_files(const QString& pattern, PatternExpansion expansion = PatternExpansion::UserDefaults);

// One file or link, never a folder; one trailing "/" is dropped first.
[[nodiscard]] bool rm_file(const QString& path);
// Every match ("~" expanded, no ${NAME}) and everything below it, stopping at the first failure;
// true when nothing matched. False for nil.
[[nodiscard]] bool rm_files(const QString& pattern);
// The item and everything below it (links are removed, not followed).
[[nodiscard]] bool rm_dir(const QString& path);
// A symbolic link at linkPath pointing to destination; false when either is empty.
[[nodiscard]] bool ln_file(const QString& destination, const QString& linkPath);

// Copies a file, link or folder. The destination is normalised by f; into an existing folder the copy
// goes under the source's name. Never replaces anything: an existing target makes it fail. A failed
// copy leaves nothing behind.
[[nodiscard]] bool cp_file(const QString& source, const QVariant& destination);
// Every match of ls_files, stopping at the first failure.
[[nodiscard]] bool cp_files(const QString& pattern, const QVariant& destination);

// Moves the standardized source to the destination, replacing whatever is there. A destination that
// ends in "/" becomes f of it followed by the source's name; any other is used as it is. What stood at
// the destination goes only once the move has succeeded; a failed move leaves both sides as they were.
// Moving an item onto itself changes nothing; a device file at the destination is never replaced.
[[nodiscard]] bool mv_file(const QString& source, const QString& destination);
[[nodiscard]] bool mv_files(const QString& pattern, const QString& destination);

// Moves every match of ls_files to the desktop's trash, stopping at the first failure.
[[nodiscard]] bool trash_files(const QString& pattern);
// POSIX permission bits (07777) of every match, stopping at the first failure.
[[nodiscard]] bool chmod_files(const QString& pattern, unsigned permissions);
// Access and modification times of every match set to now (Linux has no settable creation date).
[[nodiscard]] bool touch_files(const QString& pattern);
// Linux file managers keep no hidden-extension attribute: true when the item exists.
bool file_ext_hide(const QString& path);
bool file_ext_show(const QString& path);

// Nil when unreadable or not a property list.
QVariant read_plist(const QString& path);
// An XML property list, written atomically; false when it could not be written.
[[nodiscard]] bool write_plist(const QString& path, const QVariant& plist);

} // namespace stroven
