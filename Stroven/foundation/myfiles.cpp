#include "Stroven/foundation/myfiles.h"

#include "platform/workspace/MimeTypes.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/NSString_ext_expand.h"
#include "platform/bundle/Bundle.h"
#include "platform/files/OwnerOnly.h"
#include "platform/files/PrivateTempFolder.h"
#include "platform/files/XdgTrash.h"
#include "platform/format/Format.h"
#include "platform/plist/PropertyList.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <glob.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace stroven {

DirectoryError::~DirectoryError() = default;

namespace {

QByteArray enc(const QString& path)
{
    return QFile::encodeName(path);
}

QString expandTilde(const QString& path)
{
    if (!path.startsWith(QLatin1Char('~')))
        return path;
    const qsizetype slash = path.indexOf(QLatin1Char('/'));
    const QString user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QString rest = slash < 0 ? QString() : path.mid(slash);
    QString home;
    if (user.isEmpty()) {
        home = QDir::homePath();
    } else {
        const QByteArray name = user.toLocal8Bit();
        std::vector<char> buffer(16384);
        struct passwd pw
        {
        };
        struct passwd* found = nullptr;
        if (::getpwnam_r(name.constData(), &pw, buffer.data(), buffer.size(), &found) == 0 && found)
            home = QFile::decodeName(found->pw_dir);
    }
    if (home.isEmpty())
        return path;
    if (home.endsWith(QLatin1Char('/')) && rest.startsWith(QLatin1Char('/')))
        home.chop(1);
    return home + rest;
}

bool lstatOf(const QString& path, struct stat* st)
{
    return !path.isEmpty() && ::lstat(enc(path).constData(), st) == 0;
}

bool statOf(const QString& path, struct stat* st)
{
    return !path.isEmpty() && ::stat(enc(path).constData(), st) == 0;
}

// "/" between the parts, never two.
QString joinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? QString(folder + name)
                                             : QString(folder + QLatin1Char('/') + name);
}

QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QStringList globPaths(const QString& pattern, bool markFolders)
{
    QStringList paths;
    if (pattern.isEmpty())
        return paths;
    glob_t found{};
    const int flags = GLOB_TILDE | (markFolders ? GLOB_MARK : 0);
    if (::glob(enc(pattern).constData(), flags, nullptr, &found) == 0) {
        for (size_t i = 0; i < found.gl_pathc; ++i)
            paths << QFile::decodeName(found.gl_pathv[i]);
    }
    ::globfree(&found);
    return paths;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path) == 0 ? 0 : -1;
}

// The item and everything below it; links are removed, not followed.
bool removeItem(const QString& path)
{
    if (path.isEmpty())
        return false;
    return ::nftw(enc(path).constData(), removeEntry, 32, FTW_DEPTH | FTW_PHYS) == 0;
}

// A hidden name beside path that nothing holds yet.
QString siblingTempName(const QString& path)
{
    const QFileInfo info(path);
    for (;;) {
        const QString candidate =
            joinPath(info.path(), QStringLiteral(".%1.%2.tmp").arg(info.fileName(), platform::randomToken()));
        struct stat st
        {
        };
        if (!lstatOf(candidate, &st))
            return candidate;
    }
}

bool writeAll(int fd, const char* data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

bool copyFileContents(const QString& source, const QString& target, const struct stat& st)
{
    const int in = ::open(enc(source).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return false;
    // O_EXCL: an existing target, a link there included, is never written through.
    const int out = ::open(enc(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ok = false;
        if (got <= 0 || !(ok = writeAll(out, buffer.data(), got)))
            break;
    }
    ::close(in);
    if (ok) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ok = ::fchmod(out, st.st_mode & 07777) == 0 && ::futimens(out, times) == 0;
    }
    ok = ::close(out) == 0 && ok;
    if (!ok)
        ::unlink(enc(target).constData());
    return ok;
}

// Copies source to target, which must not exist yet; what a failed copy made is removed again.
bool copyItem(const QString& source, const QString& target)
{
    struct stat st
    {
    };
    if (!lstatOf(source, &st))
        return false;
    if (S_ISREG(st.st_mode))
        return copyFileContents(source, target, st);
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> buffer(PATH_MAX + 1);
        const ssize_t size = ::readlink(enc(source).constData(), buffer.data(), buffer.size() - 1);
        if (size < 0)
            return false;
        buffer[size] = '\0';
        return ::symlink(buffer.data(), enc(target).constData()) == 0;
    }
    if (!S_ISDIR(st.st_mode))
        return false; // devices, pipes and sockets are not copied
    if (::mkdir(enc(target).constData(), 0700) != 0)
        return false;
    const QStringList entries = QDir(source).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    bool ok = true;
    for (const QString& entry : entries) {
        if (!(ok = copyItem(joinPath(source, entry), joinPath(target, entry))))
            break;
    }
    ok = ok && ::chmod(enc(target).constData(), st.st_mode & 07777) == 0;
    if (!ok)
        removeItem(target);
    return ok;
}

bool isInside(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(withoutTrailingSlashes(folder) + QLatin1Char('/'));
}

// Both names stand for one directory entry (not merely one file: hard links are two entries).
bool sameEntry(const QString& a, const QString& b)
{
    const QFileInfo ia(a), ib(b);
    return ia.fileName() == ib.fileName() &&
           QFileInfo(ia.path()).canonicalFilePath() == QFileInfo(ib.path()).canonicalFilePath();
}

// Puts from at to. What stands at to goes only after from has taken its place: a plain rename replaces
// a file or empty folder atomically; anything else is first renamed aside and put back on failure.
int placeItem(const QString& from, const QString& to, bool targetExists)
{
    if (::rename(enc(from).constData(), enc(to).constData()) == 0)
        return 0;
    int err = errno;
    if (!targetExists || (err != EISDIR && err != ENOTDIR && err != ENOTEMPTY && err != EEXIST))
        return err;
    const QString aside = siblingTempName(to);
    if (::rename(enc(to).constData(), enc(aside).constData()) != 0)
        return errno;
    if (::rename(enc(from).constData(), enc(to).constData()) != 0) {
        err = errno;
        ::rename(enc(aside).constData(), enc(to).constData());
        return err;
    }
    removeItem(aside);
    return 0;
}

bool moveItem(const QString& source, const QString& target)
{
    struct stat src
    {
    }, dst{};
    if (!lstatOf(source, &src) || target.isEmpty())
        return false;
    const bool targetExists = lstatOf(target, &dst);
    if (targetExists && src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) {
        if (sameEntry(source, target))
            return true;
        // Two hard links of one file: the target holds it already, so the source name just goes.
        return !S_ISDIR(src.st_mode) && ::unlink(enc(source).constData()) == 0;
    }
    if (targetExists && (S_ISCHR(dst.st_mode) || S_ISBLK(dst.st_mode)))
        return false;
    const int err = placeItem(source, target, targetExists);
    if (err == 0)
        return true;
    if (err != EXDEV)
        return false;
    // Across file systems: a full copy beside the target first, so the target is replaced in one step.
    const QString copy = siblingTempName(target);
    if (!copyItem(source, copy))
        return false;
    if (placeItem(copy, target, targetExists) != 0) {
        removeItem(copy);
        return false;
    }
    return removeItem(source);
}

QString tempFolderPath(const QString& name)
{
    const QString folder = platform::privateTempFolder();
    if (folder.isEmpty())
        return {};
    const QString candidate = joinPath(folder, name);
    struct stat st
    {
    };
    return lstatOf(candidate, &st) ? QString() : candidate;
}

QString tempName(const QString& fileName)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = tempFolderPath(platform::randomToken() + fileName);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

template <typename Action> bool forEachMatch(const QString& pattern, Action action)
{
    const QStringList matches = ls_files(pattern);
    for (const QString& match : matches) {
        if (!action(match))
            return false;
    }
    return true;
}

std::atomic<qint32> uniqueNameCounter{1};

} // namespace

// Path texts

QString path_dirname(const QString& path)
{
    if (path.isEmpty())
        return {};
    QString p = path;
    if (p.startsWith(QStringLiteral("file://localhost/")) || p.startsWith(QStringLiteral("file:///"))) {
        p = f(p); // the decoded path, nil when the text does not parse
        if (p.isEmpty())
            return {};
    }
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return p;
    if (slash == 0)
        return QStringLiteral("/");
    return p.left(slash);
}

QString path_basename(const QString& path)
{
    if (path.isNull())
        return {};
    const QString p = withoutTrailingSlashes(path);
    if (p == QStringLiteral("/"))
        return p;
    return p.mid(p.lastIndexOf(QLatin1Char('/')) + 1);
}

QString path_basename_noext(const QString& path)
{
    const QString name = path_basename(path_standardized(path));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString path_basename_ext(const QString& path)
{
    const QString name = path_basename(path_standardized(path));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QStringLiteral("");
}

bool is_filetype(const QString& path, const QString& extension)
{
    return !path.isEmpty() && path_basename_ext(path).compare(extension, Qt::CaseInsensitive) == 0;
}

bool is_url(const QString& text)
{
    return text.contains(QStringLiteral("://"));
}

QString path_standardized(const QString& path)
{
    if (path.isEmpty())
        return path;
    const QString expanded = expandTilde(path);
    const bool absolute = expanded.startsWith(QLatin1Char('/'));
    QStringList parts;
    const QStringList pieces = expanded.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& piece : pieces) {
        if (piece == QStringLiteral("."))
            continue;
        if (absolute && piece == QStringLiteral("..")) {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << piece;
    }
    const QString joined = parts.join(QLatin1Char('/'));
    if (absolute)
        return QString(QLatin1Char('/') + joined);
    return joined.isEmpty() ? QStringLiteral(".") : joined;
}

QString path_glob_escaped(const QString& path)
{
    QString escaped;
    escaped.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('[') ||
            c == QLatin1Char(']') || c == QLatin1Char('\\') || (i == 0 && c == QLatin1Char('~')))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return escaped;
}

QString resource_path(const QString& fileName)
{
    if (fileName.isEmpty())
        return {};
    const QString path = joinPath(platform::Bundle::main().resourcePath(), fileName);
    return QFileInfo::exists(path) ? path : QString();
}

QString document_directory()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString mk_temp()
{
    return mk_temp_fileext(QStringLiteral("tmp"));
}

QString mk_temp_fileext(const QString& extension)
{
    static const qint64 referenceDate =
        QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    const qint64 ms = QDateTime::currentMSecsSinceEpoch() - referenceDate;
    const QString suffix = extension.isEmpty() ? QString() : QString(QLatin1Char('.') + extension);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path =
            tempFolderPath(QStringLiteral("%1-%2%3").arg(ms).arg(platform::randomToken(), suffix));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

QString mk_temp_filename(const QString& fileName)
{
    const QString name = path_basename(fileName);
    if (name.isEmpty() || name == QStringLiteral("/") || name == QStringLiteral("..") ||
        name == QStringLiteral("."))
        return {};
    return tempName(QLatin1Char('-') + name);
}

QString mk_unique_filename(const QString& path)
{
    if (path.isEmpty() || !path_exists(path))
        return path;
    const QString trimmed = withoutTrailingSlashes(path);
    // A bare name has no folder part: the candidates stay bare names too.
    const QString folder = trimmed.contains(QLatin1Char('/')) ? path_dirname(trimmed) : QString();
    const QString name = path_basename_noext(trimmed);
    const QString extension = path_basename_ext(trimmed);
    for (;;) {
        const qint32 n = uniqueNameCounter.fetch_add(1);
        QString candidate = platform::format(QStringLiteral("%@ %d"), {name, n});
        if (!extension.isEmpty())
            candidate = QString(candidate + QLatin1Char('.') + extension);
        candidate = joinPath(folder, candidate);
        if (!path_exists(candidate))
            return candidate;
    }
}

QString mk_unique_name(const QString& nameTemplate, const QStringList& takenNames)
{
    const QString first = NSString_ext::stringByReplacingAllMatchesWith(
                              nameTemplate, QStringLiteral("\\s*%d"), QStringLiteral(""))
                              .value_or(nameTemplate);
    if (!takenNames.contains(first))
        return first;
    // Without a "%d" every candidate would be the same text: number it at the end instead.
    const QString numbered = nameTemplate.contains(QStringLiteral("%d"))
                                 ? nameTemplate
                                 : QString(nameTemplate + QStringLiteral(" %d"));
    for (qint64 n = 1;; ++n) {
        const QString candidate = platform::format(numbered, {n});
        if (!takenNames.contains(candidate))
            return candidate;
    }
}

// Existence

bool path_exists(const QString& path)
{
    struct stat st
    {
    };
    return statOf(expandTilde(path), &st);
}

bool file_exists(const QString& path)
{
    struct stat st
    {
    };
    return statOf(expandTilde(path), &st) && !S_ISDIR(st.st_mode);
}

bool dir_exists(const QString& path)
{
    struct stat st
    {
    };
    return statOf(expandTilde(path), &st) && S_ISDIR(st.st_mode);
}

bool is_bundle(const QString& path)
{
    return dir_exists(path) && platform::workspace::MimeTypes::isPackageExtension(path_basename_ext(path));
}

bool is_link(const QString& path)
{
    const QString expanded = expandTilde(path);
    struct stat st
    {
    };
    if (!lstatOf(expanded, &st) || !S_ISLNK(st.st_mode))
        return false;
    char c;
    return ::readlink(enc(expanded).constData(), &c, 1) >= 0;
}

QString existing_file(const QVariantList& candidates)
{
    for (const QVariant& candidate : candidates) {
        const QString path = f(candidate);
        if (!path.isEmpty() && file_exists(path))
            return path;
    }
    return {};
}

// Folders

bool mk_dir(const QString& path)
{
    const QString expanded = expandTilde(path);
    if (expanded.isEmpty())
        return false;
    if (!dir_exists(expanded))
        ::mkdir(enc(expanded).constData(), 0777);
    return dir_exists(expanded);
}

bool mk_dirs(const QString& path)
{
    const QString expanded = expandTilde(path);
    if (expanded.isEmpty())
        return false;
    if (!dir_exists(expanded))
        QDir().mkpath(expanded);
    return dir_exists(expanded);
}

namespace {

void makeFolderOrRaise(const QString& folder)
{
    QDir().mkpath(folder);
    if (!dir_exists(folder))
        throw DirectoryError(platform::format(QStringLiteral("unable to create dir %@"), {folder}));
}

QString normalisedOrRaise(const QVariant& path)
{
    const QString normalised = f(path);
    if (normalised.isEmpty())
        throw DirectoryError(QStringLiteral("path is null"));
    return normalised;
}

} // namespace

QString ensure_dir_exists(const QVariant& path)
{
    const QString normalised = normalisedOrRaise(path);
    makeFolderOrRaise(normalised);
    return normalised;
}

QString ensure_private_dir_exists(const QVariant& path)
{
    const QString normalised = normalisedOrRaise(path);
    if (!platform::makeOwnerOnlyFolders(normalised) || !dir_exists(normalised))
        throw DirectoryError(platform::format(QStringLiteral("unable to create dir %@"), {normalised}));
    return normalised;
}

QString ensure_dirname_exists(const QVariant& filePath)
{
    const QString normalised = normalisedOrRaise(filePath);
    // A bare file name lives in the current folder, which exists.
    if (normalised.contains(QLatin1Char('/')))
        makeFolderOrRaise(path_dirname(normalised));
    return normalised;
}

// File operations

QStringList ls_files(const QString& pattern, PatternExpansion expansion)
{
    if (pattern.isEmpty())
        return {};
    QString expanded = pattern;
    if (pattern.indexOf(QLatin1Char('{')) > 0) {
        expanded = expansion == PatternExpansion::UserDefaults ? NSString_ext::stringByExpandingEnv(pattern)
                                                               : f(pattern);
    }
    return globPaths(expanded, true);
}

bool rm_file(const QString& path)
{
    QString p = path;
    if (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    struct stat st
    {
    };
    if (!lstatOf(p, &st) || S_ISDIR(st.st_mode))
        return false;
    return ::unlink(enc(p).constData()) == 0;
}

bool rm_files(const QString& pattern)
{
    if (pattern.isNull())
        return false;
    const QStringList matches = globPaths(pattern, false);
    for (const QString& match : matches) {
        if (!removeItem(match))
            return false;
    }
    return true;
}

bool rm_dir(const QString& path)
{
    return removeItem(withoutTrailingSlashes(path));
}

bool ln_file(const QString& destination, const QString& linkPath)
{
    if (destination.isEmpty() || linkPath.isEmpty())
        return false;
    return ::symlink(enc(destination).constData(), enc(linkPath).constData()) == 0;
}

bool cp_file(const QString& source, const QVariant& destination)
{
    QString target = f(destination);
    const QString from = path_standardized(source);
    if (target.isEmpty() || from.isEmpty())
        return false;
    if (dir_exists(target))
        target = joinPath(target, path_basename(from));
    // A folder copied into itself would never end.
    struct stat st
    {
    };
    if (lstatOf(from, &st) && S_ISDIR(st.st_mode)) {
        const QString inside = QFileInfo(QFileInfo(target).path()).canonicalFilePath();
        if (isInside(inside, QFileInfo(from).canonicalFilePath()))
            return false;
    }
    return copyItem(from, target);
}

bool cp_files(const QString& pattern, const QVariant& destination)
{
    return forEachMatch(pattern, [&](const QString& match) { return cp_file(match, destination); });
}

bool mv_file(const QString& source, const QString& destination)
{
    if (source.isEmpty() || destination.isEmpty())
        return false;
    const QString from = path_standardized(source);
    QString target = destination;
    if (destination.endsWith(QLatin1Char('/'))) {
        const QString folder = f(destination);
        if (folder.isEmpty())
            return false;
        target = joinPath(folder, path_basename(from));
    }
    return moveItem(from, target);
}

bool mv_files(const QString& pattern, const QString& destination)
{
    return forEachMatch(pattern, [&](const QString& match) { return mv_file(match, destination); });
}

bool trash_files(const QString& pattern)
{
    return forEachMatch(pattern, [](const QString& match) {
        return !platform::XdgTrash::trashItem(path_standardized(match)).isNull();
    });
}

bool chmod_files(const QString& pattern, unsigned permissions)
{
    return forEachMatch(pattern, [permissions](const QString& match) {
        return ::chmod(enc(match).constData(), permissions & 07777) == 0;
    });
}

bool touch_files(const QString& pattern)
{
    return forEachMatch(pattern, [](const QString& match) {
        return ::utimensat(AT_FDCWD, enc(match).constData(), nullptr, 0) == 0;
    });
}

bool file_ext_hide(const QString& path)
{
    return path_exists(path);
}

bool file_ext_show(const QString& path)
{
    return path_exists(path);
}

QVariant read_plist(const QString& path)
{
    if (path.isEmpty())
        return {};
    return platform::plist::read(path);
}

bool write_plist(const QString& path, const QVariant& plist)
{
    return !path.isEmpty() && platform::plist::write(plist, path, platform::plist::Format::Xml);
}

} // namespace stroven
