#include "Tessivar/journal/LinkFolders.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myfiles.h"
#include "platform/defaults/UserDefaults.h"

#include <QFile>
#include <QList>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace tessivar {

using namespace stroven;

namespace {

struct LinkEntry
{
    QString link;
    QString target;
};

bool lstatOf(const QString& path, struct stat* st)
{
    return ::lstat(QFile::encodeName(path).constData(), st) == 0;
}

bool isSymlink(const QString& path)
{
    struct stat st
    {
    };
    return lstatOf(path, &st) && S_ISLNK(st.st_mode);
}

bool anythingAt(const QString& path)
{
    struct stat st
    {
    };
    return lstatOf(path, &st);
}

QString linkTarget(const QString& link)
{
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer.data(), buffer.size());
    if (n < 0 || size_t(n) >= buffer.size())
        return {};
    return QFile::decodeName(QByteArray(buffer.data(), int(n)));
}

qsizetype indexOfLink(const QList<LinkEntry>& table, const QString& link)
{
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table.at(i).link == link)
            return i;
    }
    return -1;
}

// A name is free for the path unless the folder holds something else under it (the path's own link
// from the last rebuild keeps its name) or an earlier path of this rebuild took it.
bool nameTaken(const QString& link, const QString& target, const QList<LinkEntry>& table)
{
    const qsizetype i = indexOfLink(table, link);
    if (i >= 0 && table.at(i).target != target)
        return true;
    if (!anythingAt(link))
        return false;
    if (!isSymlink(link))
        return true;
    // A dangling link is removed by the rebuild; it takes no name.
    return linkTarget(link) != target && path_exists(link);
}

QString linkPathFor(const QString& target, const QString& folder, const QList<LinkEntry>& table)
{
    const QStringList components = target.split(u'/', Qt::SkipEmptyParts);
    if (components.isEmpty())
        return {};
    const QString first = QString(folder + u'/' + components.last());
    if (!nameTaken(first, target, table))
        return first;
    if (components.size() < 2)
        return {};
    return QString(folder + u'/' + components.at(components.size() - 2) + QStringLiteral(" \u25B8 ") +
                   components.last());
}

void rebuildLinkFolder(QStringList& stack, const QString& locationKey)
{
    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    if (!defaults.boolForKey(QStringLiteral("create_dirstack")))
        return;
    const QString folder = path_standardized(f(defaults.objectForKey(locationKey)));
    if (folder.isEmpty() || folder == QStringLiteral("/") || !mk_dirs(folder))
        return;

    QList<LinkEntry> table;
    for (const QString& path : std::as_const(stack)) {
        const QString link = linkPathFor(path, folder, table);
        if (link.isEmpty())
            continue;
        const qsizetype earlier = indexOfLink(table, link);
        if (earlier >= 0)
            table.removeAt(earlier);
        table.append({link, path});
    }

    // Only the folder's own symbolic links are ever removed, never a file or a folder in it.
    for (const QString& item : ls_files(QString(path_glob_escaped(folder) + QStringLiteral("/*")))) {
        QString path = item;
        if (path.endsWith(u'/'))
            path.chop(1);
        if (path_dirname(path) != folder || !isSymlink(path))
            continue;
        const qsizetype i = indexOfLink(table, path);
        if (i < 0) {
            ::unlink(QFile::encodeName(path).constData());
            continue;
        }
        if (!path_exists(path) || linkTarget(path) != table.at(i).target) {
            ::unlink(QFile::encodeName(path).constData());
            if (!path_exists(table.at(i).target))
                table.removeAt(i);
        }
    }

    QStringList kept;
    for (const LinkEntry& entry : std::as_const(table)) {
        if (!anythingAt(entry.link))
            (void)mkl(entry.target, entry.link);
        kept << entry.target;
    }
    stack = kept;
}

} // namespace

void makeLinkDir(QStringList& folderStack)
{
    rebuildLinkFolder(folderStack, QStringLiteral("recent_dirs_location"));
}

void makeLinkFiles(QStringList& fileStack)
{
    rebuildLinkFolder(fileStack, QStringLiteral("recent_files_location"));
}

bool linkExists(const QString& path)
{
    return isSymlink(path) && path_exists(path);
}

bool mkl(const QString& target, const QString& linkPath)
{
    return ln_file(target, linkPath);
}

} // namespace tessivar
