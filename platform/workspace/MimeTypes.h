#pragma once
// MIME types of files and extensions: the system's shared MIME database (QMimeDatabase) plus the
// program's own types, read from "<resources>/mime/tessivar.xml" (the same file a desktop install puts
// into the shared database). Types are named by their MIME text. Safe on any thread.

#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform::workspace {

class MimeTypes
{
public:
    // The type of what is at the path, by name and, where the name leaves it open, by content. Folders
    // are "inode/directory" unless their extension names a package type that has a MIME type of its own.
    // A null text when nothing is at the path.
    static QString forFile(const QString& path);
    // By content alone (names can lie); folders as in forFile.
    static QString forFileContent(const QString& path);
    // The type that a file-name extension (without the dot, any case) names; null when unknown.
    static QString forExtension(const QString& extension);
    // The type of a file name alone, without looking at any file; null when unknown.
    static QString forFileName(const QString& fileName);
    // What opens the URL: a local file's type as forFile, any other URL's lower-cased scheme as
    // "x-scheme-handler/<scheme>"; null without a scheme or with nothing at a file's path.
    static QString forURL(const QUrl& url);

    static bool isKnown(const QString& mime);
    // The type's description in the user's language ("PDF document"); null when unknown.
    static QString comment(const QString& mime);
    // Every parent type, nearest first (aliases resolved).
    static QStringList ancestors(const QString& mime);
    // The type itself or one of its ancestors is `parent`.
    static bool inherits(const QString& mime, const QString& parent);
    // Icon names to try, most specific first.
    static QStringList iconNames(const QString& mime);
    // The preferred extension of a type, without the dot; null when it has none.
    static QString preferredSuffix(const QString& mime);

    // Folders with these extensions are documents, not plain folders ("rtfd", "tessinoted").
    static bool isPackageExtension(const QString& extension);
    // A folder whose extension is a package type.
    static bool isPackage(const QString& path);
};

} // namespace platform::workspace
