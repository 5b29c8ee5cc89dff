#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/myfiles.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/values/Values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace stroven;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

void writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray readText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct stat lstatOf(const QString& path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        st.st_mode = 0;
    return st;
}

// Files larger than the limit fail with EFBIG instead of killing the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        struct rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }

private:
    struct rlimit m_old
    {
    };
};

class FilesTest : public ::testing::Test
{
protected:
    QString path(const char* name) const { return dir.filePath(s(name)); }
    QTemporaryDir dir{QDir::homePath() + s("/files-XXXXXX")};
};

} // namespace

TEST(PathTexts, DirnameTable)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {s("/a/b.txt"), s("/a")},
        {s("/b.txt"), s("/")},
        {s("/"), s("/")},
        {s("b.txt"), s("b.txt")},
        {s("a/b/"), s("a/b")},
        {s("file://localhost/tmp/My%20Notes/n.rtf"), s("/tmp/My Notes")},
        {s("file:///x/y"), s("/x")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(path_dirname(c.in), c.out) << c.in.toStdString();
    EXPECT_TRUE(path_dirname(QString()).isNull());
    EXPECT_TRUE(path_dirname(s("")).isNull());
}

TEST(PathTexts, BasenameAndExtensionTable)
{
    const struct
    {
        QString in;
        QString base;
        QString noext;
        QString ext;
    } cases[] = {
        {s("/x/a.tar.gz"), s("a.tar.gz"), s("a.tar"), s("gz")},
        {s(".profile"), s(".profile"), s(".profile"), s("")},
        {s("/x/Journal/"), s("Journal"), s("Journal"), s("")},
        {s("/x/Note.rtfd/"), s("Note.rtfd"), s("Note"), s("rtfd")},
        {s("/x/./y/../n.TXT"), s("n.TXT"), s("n"), s("TXT")},
        {s("/"), s("/"), s("/"), s("")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(path_basename(c.in), c.base) << c.in.toStdString();
        EXPECT_EQ(path_basename_noext(c.in), c.noext) << c.in.toStdString();
        EXPECT_EQ(path_basename_ext(c.in), c.ext) << c.in.toStdString();
    }
    EXPECT_TRUE(is_filetype(s("/x/n.TXT"), s("txt")));
    EXPECT_FALSE(is_filetype(s("/x/txt"), s("txt")));
    EXPECT_TRUE(is_url(s("http://a")));
    EXPECT_FALSE(is_url(s("/a:b")));
    EXPECT_FALSE(is_url(QString()));
}

TEST(PathTexts, StandardizedAndEscaped)
{
    const QString home = QDir::homePath();
    EXPECT_EQ(path_standardized(s("~/a//b/./c/")), QString(home + s("/a/b/c")));
    EXPECT_EQ(path_standardized(s("/a/b/../../../c")), s("/c"));
    EXPECT_EQ(path_standardized(s("a/../b")), s("a/../b")); // relative ".." is kept
    EXPECT_EQ(path_standardized(s("~root/x")), s("/root/x"));
    EXPECT_EQ(path_standardized(s("~nosuchuser_zz/x")), s("~nosuchuser_zz/x"));
    EXPECT_EQ(path_glob_escaped(s("~/a*b?[c]\\d")), s("\\~/a\\*b\\?\\[c\\]\\\\d"));
}

TEST_F(FilesTest, ExistenceTests)
{
    const QString rel = QDir::home().relativeFilePath(dir.path());
    writeText(path("f"), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("d.rtfd")));
    ASSERT_EQ(::symlink("nowhere", QFile::encodeName(path("dangling")).constData()), 0);
    ASSERT_EQ(::symlink("d.rtfd", QFile::encodeName(path("dirlink")).constData()), 0);

    const QString tilde = s("~/") + rel + s("/");
    EXPECT_TRUE(path_exists(tilde + s("f")));
    EXPECT_TRUE(file_exists(tilde + s("f")));
    EXPECT_FALSE(dir_exists(tilde + s("f")));
    EXPECT_TRUE(dir_exists(tilde + s("d.rtfd")));
    EXPECT_FALSE(file_exists(tilde + s("d.rtfd")));
    EXPECT_TRUE(is_bundle(tilde + s("d.rtfd")));
    EXPECT_FALSE(is_bundle(tilde + s("f")));
    EXPECT_TRUE(dir_exists(path("dirlink")));
    EXPECT_TRUE(is_link(path("dirlink")));
    // A dangling link is a link, but nothing exists there.
    EXPECT_TRUE(is_link(path("dangling")));
    EXPECT_FALSE(path_exists(path("dangling")));
    EXPECT_FALSE(is_link(path("f")));
    EXPECT_FALSE(path_exists(QString()));

    const QString found =
        existing_file({QVariant(), QVariant(path("d.rtfd")), QVariant(QUrl::fromLocalFile(path("f")))});
    EXPECT_EQ(found, path("f"));
    EXPECT_TRUE(existing_file({QVariant(path("missing"))}).isNull());
}

TEST_F(FilesTest, GlobTable)
{
    for (const char* name : {"b.txt", "a.txt", "a1.txt", "a[1].txt", "star*.txt", "c.dat"})
        writeText(path(name), "x");
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("sub")));
    const QString d = dir.path() + QLatin1Char('/');
    const QString tilde = s("~/") + QDir::home().relativeFilePath(dir.path()) + QLatin1Char('/');

    const struct
    {
        QString pattern;
        QStringList matches;
    } cases[] = {
        {d + s("*.txt"),
         {d + s("a.txt"), d + s("a1.txt"), d + s("a[1].txt"), d + s("b.txt"), d + s("star*.txt")}},
        {d + s("s*"), {d + s("star*.txt"), d + s("sub/")}},
        {d + s("a[1].txt"), {d + s("a1.txt")}},
        {d + s("a\\[1\\].txt"), {d + s("a[1].txt")}},
        {path_glob_escaped(d + s("star*.txt")), {d + s("star*.txt")}},
        {tilde + s("?.dat"), {d + s("c.dat")}},
        {d + s("*.none"), {}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ls_files(c.pattern), c.matches) << c.pattern.toStdString();
}

TEST_F(FilesTest, GlobExpansionAsksUserDefaultsExceptForCodeFolders)
{
    writeText(path("mine"), "x");
    auto& defaults = platform::UserDefaults::standard();
    defaults.setObjectForKey(dir.path(), s("MY_FOLDER"));
    EXPECT_EQ(ls_files(s("${MY_FOLDER}/*")), QStringList{path("mine")});
    // "{" at the start is not a reference.
    EXPECT_TRUE(ls_files(s("{MY_FOLDER}/*")).isEmpty());

    // A user default must not redirect where code is loaded from.
    const QString plugins = get_env(s("APP_SUPPORT_PLUGINS")).toString();
    ASSERT_FALSE(plugins.isEmpty());
    ASSERT_TRUE(QDir().mkpath(plugins));
    writeText(plugins + s("/real.js"), "x");
    defaults.setObjectForKey(dir.path(), s("APP_SUPPORT_PLUGINS"));
    EXPECT_EQ(ls_files(s("${APP_SUPPORT_PLUGINS}/*")), QStringList{path("mine")});
    EXPECT_EQ(ls_files(s("${APP_SUPPORT_PLUGINS}/*"), PatternExpansion::EnvironmentOnly),
              QStringList{plugins + s("/real.js")});
}

TEST_F(FilesTest, UniqueNamesShareOneGrowingCounter)
{
    EXPECT_EQ(mk_unique_filename(path("free.txt")), path("free.txt"));
    writeText(path("Note.rtfd"), "x");
    EXPECT_EQ(mk_unique_filename(path("Note.rtfd")), path("Note 1.rtfd"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("Journal")));
    writeText(path("Journal 2"), "x");
    // The counter is not reset: 2 is taken, so the next free number is 3.
    EXPECT_EQ(mk_unique_filename(path("Journal")), path("Journal 3"));
    EXPECT_EQ(mk_unique_filename(path("Journal/")), path("Journal 4"));

    // A bare name stays a bare name.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    EXPECT_EQ(mk_unique_filename(s("Note.rtfd")), s("Note 5.rtfd"));

    const struct
    {
        QString nameTemplate;
        QStringList taken;
        QString out;
    } names[] = {
        {s("Untitled %d"), {}, s("Untitled")},
        {s("Untitled %d"), {s("Untitled"), s("Untitled 1")}, s("Untitled 2")},
        {s("Copy"), {s("Copy")}, s("Copy 1")},
    };
    for (const auto& c : names)
        EXPECT_EQ(mk_unique_name(c.nameTemplate, c.taken), c.out) << c.nameTemplate.toStdString();
}

TEST(TempNames, PrivateUnguessableAndNotCreated)
{
    const QString a = mk_temp();
    const QString b = mk_temp();
    ASSERT_FALSE(a.isEmpty());
    EXPECT_NE(a, b);
    EXPECT_TRUE(a.endsWith(s(".tmp")));
    EXPECT_FALSE(path_exists(a));
    const struct stat folder = lstatOf(path_dirname(a));
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(path_dirname(a), QString(qEnvironmentVariable("XDG_RUNTIME_DIR") + s("/Tessivar")));

    EXPECT_TRUE(mk_temp_fileext(s("png")).endsWith(s(".png")));
    const QString named = mk_temp_filename(s("../../etc/thumb.pdf"));
    EXPECT_EQ(path_dirname(named), path_dirname(a));
    EXPECT_TRUE(named.endsWith(s("-thumb.pdf")));
    EXPECT_TRUE(mk_temp_filename(s("")).isNull());
}

TEST(TempNames, FallBackToTheCacheWhenTheRuntimeFolderIsNotPrivate)
{
    QTemporaryDir open;
    ASSERT_TRUE(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7777)));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open.path()));
    const QString name = mk_temp();
    EXPECT_TRUE(name.startsWith(QString(qEnvironmentVariable("XDG_CACHE_HOME") + s("/Tessivar/tmp/"))));
    EXPECT_EQ(lstatOf(path_dirname(name)).st_mode & 0777, 0700u);
}

TEST_F(FilesTest, FolderGuaranteesRaiseTheirTexts)
{
    writeText(path("file"), "x");
    const auto reasonOf = [](const auto& call) {
        try {
            call();
        } catch (const DirectoryError& e) {
            EXPECT_EQ(e.name(), s("Internal Error"));
            return e.reason();
        }
        return s("<no exception>");
    };
    EXPECT_EQ(reasonOf([] { ensure_dir_exists(QVariant()); }), s("path is null"));
    EXPECT_EQ(reasonOf([] { ensure_dir_exists(s("  ")); }), s("path is null"));
    EXPECT_EQ(reasonOf([] { ensure_dirname_exists(platform::nullObject()); }), s("path is null"));
    EXPECT_EQ(reasonOf([&] { ensure_dir_exists(path("file/sub")); }),
              QString(s("unable to create dir ") + path("file/sub")));
    EXPECT_EQ(reasonOf([&] { ensure_dirname_exists(path("file/sub/x.txt")); }),
              QString(s("unable to create dir ") + path("file/sub")));

    const QString tilde = s("~/") + QDir::home().relativeFilePath(dir.path());
    EXPECT_EQ(ensure_dir_exists(QString(tilde + s("/a/b"))), path("a/b"));
    EXPECT_TRUE(dir_exists(path("a/b")));
    EXPECT_EQ(ensure_dirname_exists(QString(tilde + s("/c/d/x.txt"))), path("c/d/x.txt"));
    EXPECT_TRUE(dir_exists(path("c/d")));
    EXPECT_FALSE(path_exists(path("c/d/x.txt")));
}

TEST_F(FilesTest, MakeFoldersReportsFailure)
{
    writeText(path("file"), "x");
    EXPECT_TRUE(mk_dir(dir.path())); // already there
    EXPECT_TRUE(mk_dir(path("one")));
    EXPECT_FALSE(mk_dir(path("two/three")));
    EXPECT_TRUE(mk_dirs(path("two/three")));
    EXPECT_FALSE(mk_dir(path("file")));
    EXPECT_FALSE(mk_dirs(path("file/x")));
    EXPECT_FALSE(mk_dirs(QString()));
}

TEST_F(FilesTest, CopyNeverOverwrites)
{
    writeText(path("src.txt"), "new");
    writeText(path("taken.txt"), "old");
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("into")));
    ASSERT_EQ(::symlink("aimed", QFile::encodeName(path("trap")).constData()), 0);

    EXPECT_TRUE(cp_file(path("src.txt"), path("into")));
    EXPECT_EQ(readText(path("into/src.txt")), QByteArray("new"));
    EXPECT_FALSE(cp_file(path("src.txt"), path("into"))); // now taken
    EXPECT_FALSE(cp_file(path("src.txt"), path("taken.txt")));
    EXPECT_EQ(readText(path("taken.txt")), QByteArray("old"));
    // A link at the target is not written through.
    EXPECT_FALSE(cp_file(path("src.txt"), path("trap")));
    EXPECT_FALSE(path_exists(path("aimed")));
    EXPECT_FALSE(cp_file(path("src.txt"), s("/dev/full")));
    EXPECT_TRUE(S_ISCHR(lstatOf(s("/dev/full")).st_mode));
    EXPECT_FALSE(cp_file(path("src.txt"), QVariant()));
    EXPECT_FALSE(cp_file(path("missing"), path("x")));
}

TEST_F(FilesTest, CopyFoldersAndFailedCopiesLeaveNothing)
{
    ASSERT_TRUE(QDir().mkpath(path("tree/inner")));
    writeText(path("tree/inner/a"), "a");
    ASSERT_TRUE(QFile::setPermissions(path("tree/inner/a"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ASSERT_EQ(::symlink("inner/a", QFile::encodeName(path("tree/link")).constData()), 0);

    EXPECT_TRUE(cp_file(path("tree"), path("copy")));
    EXPECT_EQ(readText(path("copy/inner/a")), QByteArray("a"));
    EXPECT_EQ(lstatOf(path("copy/inner/a")).st_mode & 0777, 0500u);
    EXPECT_EQ(QFile::symLinkTarget(path("copy/link")), path("copy/inner/a"));
    EXPECT_FALSE(cp_file(path("tree"), path("tree/inner")));
    EXPECT_FALSE(path_exists(path("tree/inner/tree")));

    writeText(path("big"), QByteArray(256 * 1024, 'x'));
    {
        const FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(cp_file(path("big"), path("big copy")));
    }
    EXPECT_FALSE(path_exists(path("big copy")));
    // The folder copy stopped at the file and took back what it had made.
    writeText(path("tree/inner/b"), QByteArray(256 * 1024, 'y'));
    {
        const FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(cp_file(path("tree"), path("tree 2")));
    }
    EXPECT_FALSE(path_exists(path("tree 2")));
}

TEST_F(FilesTest, MoveReplacesOnlyOnceTheMoveSucceeded)
{
    writeText(path("a"), "a");
    writeText(path("b"), "b");
    EXPECT_TRUE(mv_file(path("a"), path("b")));
    EXPECT_EQ(readText(path("b")), QByteArray("a"));
    EXPECT_FALSE(path_exists(path("a")));

    // Onto itself, through another spelling too: nothing changes.
    EXPECT_TRUE(mv_file(path("b"), path("b")));
    EXPECT_TRUE(mv_file(path("b"), QString(dir.path() + s("/./b"))));
    EXPECT_EQ(readText(path("b")), QByteArray("a"));

    // A missing source or a target folder that does not exist: the target stays.
    EXPECT_FALSE(mv_file(path("missing"), path("b")));
    EXPECT_EQ(readText(path("b")), QByteArray("a"));
    EXPECT_FALSE(mv_file(path("b"), path("nofolder/b")));
    EXPECT_EQ(readText(path("b")), QByteArray("a"));

    // A full folder at the target is replaced, and a file at a folder's target too.
    ASSERT_TRUE(QDir().mkpath(path("full/deep")));
    EXPECT_TRUE(mv_file(path("b"), path("full")));
    EXPECT_EQ(readText(path("full")), QByteArray("a"));
    ASSERT_TRUE(QDir().mkpath(path("tree/x")));
    EXPECT_TRUE(mv_file(path("tree"), path("full")));
    EXPECT_TRUE(dir_exists(path("full/x")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{s("full")});

    // A folder cannot go into itself; it stays where it was.
    EXPECT_FALSE(mv_file(path("full"), path("full/x/full")));
    EXPECT_TRUE(dir_exists(path("full/x")));

    // "/" at the end: into that folder under the source's name.
    writeText(path("c"), "c");
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("box")));
    EXPECT_TRUE(mv_file(path("c"), QString(path("box") + s("/"))));
    EXPECT_EQ(readText(path("box/c")), QByteArray("c"));

    // Hard links of one file: the source name goes, the file stays.
    ASSERT_EQ(
        ::link(QFile::encodeName(path("box/c")).constData(), QFile::encodeName(path("hard")).constData()), 0);
    EXPECT_TRUE(mv_file(path("hard"), path("box/c")));
    EXPECT_FALSE(path_exists(path("hard")));
    EXPECT_EQ(readText(path("box/c")), QByteArray("c"));
}

TEST_F(FilesTest, MoveNeverReplacesADevice)
{
    if (::mknod(QFile::encodeName(path("null")).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here";
    writeText(path("a"), "a");
    EXPECT_FALSE(mv_file(path("a"), path("null")));
    EXPECT_TRUE(S_ISCHR(lstatOf(path("null")).st_mode));
    EXPECT_TRUE(path_exists(path("a")));
}

TEST_F(FilesTest, MoveAcrossFileSystems)
{
    const QString shm = s("/dev/shm");
    if (!dir_exists(shm) || lstatOf(shm).st_dev == lstatOf(dir.path()).st_dev)
        GTEST_SKIP() << "no second file system";
    QTemporaryDir other(shm + s("/files-XXXXXX"));
    ASSERT_TRUE(other.isValid());
    writeText(other.filePath(s("big")), QByteArray(256 * 1024, 'x'));
    writeText(path("target"), "old");
    {
        const FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(mv_file(other.filePath(s("big")), path("target")));
    }
    EXPECT_EQ(readText(path("target")), QByteArray("old"));
    EXPECT_TRUE(path_exists(other.filePath(s("big"))));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{s("target")});

    EXPECT_TRUE(mv_file(other.filePath(s("big")), path("target")));
    EXPECT_EQ(readText(path("target")).size(), 256 * 1024);
    EXPECT_FALSE(path_exists(other.filePath(s("big"))));
}

TEST_F(FilesTest, RemoveAndLink)
{
    ASSERT_TRUE(QDir().mkpath(path("tree/inner")));
    writeText(path("tree/inner/a"), "a");
    writeText(path("keep"), "k");
    ASSERT_TRUE(ln_file(path("keep"), path("tree/tokeep")));
    EXPECT_FALSE(ln_file(QString(), path("x")));
    EXPECT_TRUE(is_link(path("tree/tokeep")));

    EXPECT_FALSE(rm_file(path("tree")));
    EXPECT_TRUE(rm_file(QString(path("tree/tokeep") + s("/"))));
    EXPECT_TRUE(path_exists(path("keep")));
    ASSERT_TRUE(ln_file(path("keep"), path("tree/tokeep")));
    EXPECT_TRUE(rm_dir(path("tree")));
    EXPECT_FALSE(path_exists(path("tree")));
    EXPECT_TRUE(path_exists(path("keep")));
    EXPECT_FALSE(rm_dir(path("tree")));

    writeText(path("x1"), "");
    writeText(path("x2"), "");
    EXPECT_TRUE(rm_files(path("x*")));
    EXPECT_FALSE(path_exists(path("x1")));
    EXPECT_TRUE(rm_files(path("nothing*")));
    EXPECT_FALSE(rm_files(QString()));
}

TEST_F(FilesTest, TrashGoesToTheDesktopTrash)
{
    writeText(path("note*.txt"), "1");
    writeText(path("note1.txt"), "2");
    const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + s("/Trash");

    EXPECT_TRUE(trash_files(path_glob_escaped(path("note*.txt"))));
    EXPECT_FALSE(path_exists(path("note*.txt")));
    EXPECT_TRUE(path_exists(path("note1.txt")));
    EXPECT_EQ(readText(trash + s("/files/note*.txt")), QByteArray("1"));
    const QByteArray info = readText(trash + s("/info/note*.txt.trashinfo"));
    EXPECT_TRUE(info.startsWith(
        QByteArray("[Trash Info]\nPath=" + QFile::encodeName(dir.path()).toPercentEncoding("/") +
                   "/note%2A.txt\nDeletionDate=")))
        << info.toStdString();

    writeText(path("note*.txt"), "3");
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("folder")));
    EXPECT_TRUE(trash_files(path("*")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_EQ(readText(trash + s("/files/note*.2.txt")), QByteArray("3"));
    EXPECT_TRUE(dir_exists(trash + s("/files/folder")));
    EXPECT_TRUE(file_exists(trash + s("/info/folder.trashinfo")));
    EXPECT_TRUE(trash_files(path("*")));
}

TEST_F(FilesTest, TrashFailureIsReported)
{
    writeText(path("a"), "a");
    const QString trashParent = qEnvironmentVariable("XDG_DATA_HOME");
    ASSERT_TRUE(QDir().mkpath(trashParent));
    writeText(trashParent + s("/Trash"), "not a folder");
    EXPECT_FALSE(trash_files(path("a")));
    EXPECT_TRUE(path_exists(path("a")));
}

TEST_F(FilesTest, PermissionsAndTimes)
{
    writeText(path("a"), "a");
    writeText(path("b"), "b");
    EXPECT_TRUE(chmod_files(path("*"), 0640));
    EXPECT_EQ(lstatOf(path("b")).st_mode & 07777, 0640u);
    const struct timespec old[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("a")).constData(), old, 0), 0);
    EXPECT_TRUE(touch_files(path("a")));
    EXPECT_GT(lstatOf(path("a")).st_mtim.tv_sec, 1000);
    EXPECT_TRUE(file_ext_hide(path("a")));
    EXPECT_FALSE(file_ext_show(path("missing")));
}

TEST_F(FilesTest, PropertyListsReportWriteFailures)
{
    const QVariantMap plist{{s("k"), s("v")}};
    EXPECT_TRUE(write_plist(path("p.plist"), plist));
    EXPECT_EQ(read_plist(path("p.plist")), QVariant(plist));
    writeText(path("junk"), "no plist");
    EXPECT_FALSE(read_plist(path("junk")).isValid());
    EXPECT_FALSE(read_plist(path("missing")).isValid());

    EXPECT_FALSE(write_plist(s("/dev/full"), plist));
    EXPECT_TRUE(S_ISCHR(lstatOf(s("/dev/full")).st_mode));
    ASSERT_TRUE(QDir(dir.path()).mkdir(s("folder.plist")));
    EXPECT_FALSE(write_plist(path("folder.plist"), plist));
    EXPECT_TRUE(dir_exists(path("folder.plist")));
    {
        const FileSizeLimit limit(16);
        EXPECT_FALSE(write_plist(path("p.plist"), plist));
    }
    EXPECT_EQ(read_plist(path("p.plist")), QVariant(plist));
    EXPECT_FALSE(write_plist(path("nil.plist"), QVariant()));
}

TEST(Resources, BundleAndDocuments)
{
    EXPECT_TRUE(resource_path(s("no-such-resource.xyz")).isNull());
    EXPECT_EQ(document_directory(), QString(QDir::homePath() + s("/Documents")));
    const QStringList resources = QDir(get_env(s("APP_RESOURCES")).toString()).entryList(QDir::Files);
    ASSERT_FALSE(resources.isEmpty());
    EXPECT_TRUE(file_exists(resource_path(resources.first())));
}
