#include "platform/files/PrivateTempFolder.h"
#include "platform/files/XdgTrash.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using platform::XdgTrash;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

void writeText(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

int modeOf(const QString& path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

} // namespace

TEST(XdgTrash, RecordsAndFreeNames)
{
    QTemporaryDir dir(QDir::homePath() + s("/trash-XXXXXX"));
    const XdgTrash trash = XdgTrash::home();
    EXPECT_EQ(trash.path(), QString(qEnvironmentVariable("XDG_DATA_HOME") + s("/Trash")));

    writeText(dir.filePath(s("a b.txt")), "1");
    EXPECT_EQ(XdgTrash::trashItem(dir.filePath(s("a b.txt"))), QString(trash.filesPath() + s("/a b.txt")));
    EXPECT_EQ(modeOf(trash.path()), 0700);
    const QByteArray record = contents(trash.infoPath() + s("/a b.txt.trashinfo"));
    const QByteArray head = "[Trash Info]\nPath=" + QFile::encodeName(dir.path()).toPercentEncoding("/") +
                            "/a%20b.txt\nDeletionDate=";
    ASSERT_TRUE(record.startsWith(head)) << record.toStdString();
    EXPECT_TRUE(QDateTime::fromString(QString::fromLatin1(record.mid(head.size()).trimmed()),
                                      s("yyyy-MM-dd'T'HH:mm:ss"))
                    .isValid());

    // A stray item without a record still holds its name.
    writeText(trash.filesPath() + s("/a b.2.txt"), "stray");
    writeText(dir.filePath(s("a b.txt")), "2");
    EXPECT_EQ(XdgTrash::trashItem(dir.filePath(s("a b.txt"))), QString(trash.filesPath() + s("/a b.3.txt")));
    EXPECT_FALSE(QFile::exists(trash.infoPath() + s("/a b.2.txt.trashinfo")));
    EXPECT_EQ(contents(trash.filesPath() + s("/a b.2.txt")), QByteArray("stray"));

    // A link goes itself; its target stays.
    writeText(dir.filePath(s("target")), "t");
    ASSERT_TRUE(QFile::link(dir.filePath(s("target")), dir.filePath(s("link"))));
    EXPECT_FALSE(XdgTrash::trashItem(dir.filePath(s("link"))).isNull());
    EXPECT_TRUE(QFile::exists(dir.filePath(s("target"))));
    EXPECT_FALSE(QFileInfo(trash.filesPath() + s("/link")).symLinkTarget().isEmpty());

    QString error;
    EXPECT_TRUE(XdgTrash::trashItem(dir.filePath(s("missing")), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(QDir(trash.infoPath()).entryList(QDir::Files).size(), 3);
}

TEST(XdgTrash, OtherFileSystemsUseTheirOwnTrash)
{
    const QString shm = s("/dev/shm");
    struct stat a
    {
    }, b{};
    if (::stat("/dev/shm", &a) != 0 || ::stat(QFile::encodeName(QDir::homePath()).constData(), &b) != 0 ||
        a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system";
    const QString topTrash = shm + s("/.Trash-") + QString::number(::geteuid());
    const bool hadTrash = QFileInfo::exists(topTrash);
    if (QFileInfo(shm + s("/.Trash")).isDir())
        GTEST_SKIP() << "an administrator's trash is there";

    QTemporaryDir dir(shm + s("/trash-XXXXXX"));
    writeText(dir.filePath(s("far")), "far");
    const QString moved = XdgTrash::trashItem(dir.filePath(s("far")));
    EXPECT_EQ(moved, QString(topTrash + s("/files/far")));
    EXPECT_EQ(contents(moved), QByteArray("far"));
    const QByteArray record = contents(topTrash + s("/info/far.trashinfo"));
    // Relative to the top of that file system.
    EXPECT_TRUE(record.startsWith(
        QByteArray("[Trash Info]\nPath=" + QFile::encodeName(dir.path().mid(shm.size() + 1)) + "/far\n")))
        << record.toStdString();
    EXPECT_EQ(modeOf(topTrash), 0700);
    EXPECT_FALSE(QFileInfo::exists(XdgTrash::home().filesPath() + s("/far")));

    if (hadTrash) {
        QFile::remove(moved);
        QFile::remove(topTrash + s("/info/far.trashinfo"));
    } else {
        QDir(topTrash).removeRecursively();
    }
}

TEST(PrivateTempFolder, PrivateAndRepaired)
{
    const QString folder = platform::privateTempFolder();
    EXPECT_EQ(folder, QString(qEnvironmentVariable("XDG_RUNTIME_DIR") + s("/Tessivar")));
    EXPECT_EQ(modeOf(folder), 0700);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(platform::privateTempFolder(), folder);
    EXPECT_EQ(modeOf(folder), 0700);

    // A link planted in its place is never used.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    const QString fallback = platform::privateTempFolder();
    EXPECT_NE(fallback, folder);
    EXPECT_TRUE(fallback.startsWith(qEnvironmentVariable("XDG_CACHE_HOME")));
    EXPECT_NE(platform::randomToken(), platform::randomToken());
    EXPECT_EQ(platform::randomToken().size(), 16);
}
