// The Recent Folders and Recent Files link folders.
#include "JournalTesting.h"

#include "Tessivar/journal/LinkFolders.h"
#include "platform/defaults/UserDefaults.h"

#include <gtest/gtest.h>

using namespace tessivar;
using tessivar::test::TestJournal;
using tessivar::test::writeFile;

namespace {

class LinkFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        defaults().setBoolForKey(true, QStringLiteral("create_dirstack"));
        folder = journal.path(QStringLiteral("Recent [x] *"));
        defaults().setObjectForKey(folder, QStringLiteral("recent_dirs_location"));
        for (const char* d : {"d/a/proj", "d/b/proj", "d/c/docs", "d/gone", "keep/sub"})
            QDir().mkpath(journal.path(QString::fromLatin1(d)));
    }
    static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
    QString p(const char* relative) const { return journal.path(QString::fromUtf8(relative)); }
    QString in(const char* name) const { return folder + u'/' + QString::fromUtf8(name); }
    // name -> target of every symbolic link in the folder
    QMap<QString, QString> links() const
    {
        QMap<QString, QString> out;
        for (const QFileInfo& fi :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (fi.isSymLink())
                out.insert(fi.fileName(), QFile::symLinkTarget(fi.absoluteFilePath()));
        }
        return out;
    }

    TestJournal journal;
    QString folder;
};

} // namespace

TEST_F(LinkFolders, NothingWhileSwitchedOff)
{
    defaults().setBoolForKey(false, QStringLiteral("create_dirstack"));
    QStringList stack{p("d/a/proj"), p("d/a/proj")};
    makeLinkDir(stack);
    EXPECT_EQ(stack.size(), 2);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST_F(LinkFolders, RebuildNamesLinksAndRefillsTheStack)
{
    QStringList stack{p("d/a/proj"), p("d/b/proj"), p("d/c/docs"),
                      p("d/a/proj"), p("d/gone"),   QStringLiteral("/")};
    makeLinkDir(stack);
    // A later same link replaces the earlier one; the root has no name.
    EXPECT_EQ(stack, (QStringList{p("d/b/proj"), p("d/c/docs"), p("d/a/proj"), p("d/gone")}));
    const QMap<QString, QString> expected{{QStringLiteral("proj"), p("d/a/proj")},
                                          {QStringLiteral("b \u25B8 proj"), p("d/b/proj")},
                                          {QStringLiteral("docs"), p("d/c/docs")},
                                          {QStringLiteral("gone"), p("d/gone")}};
    EXPECT_EQ(links(), expected);
    EXPECT_TRUE(linkExists(in("proj")));

    // Next time the links keep their names; a path that went away loses its link and its place.
    QDir(p("d/gone")).removeRecursively();
    EXPECT_FALSE(linkExists(in("gone")));
    makeLinkDir(stack);
    EXPECT_EQ(stack, (QStringList{p("d/b/proj"), p("d/c/docs"), p("d/a/proj")}));
    QMap<QString, QString> after = expected;
    after.remove(QStringLiteral("gone"));
    EXPECT_EQ(links(), after);
}

TEST_F(LinkFolders, OnlyTheFoldersOwnSymbolicLinksAreRemoved)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(writeFile(in("keep.txt"), "mine"));
    ASSERT_TRUE(writeFile(in("sub/inner.txt"), "mine too"));
    ASSERT_TRUE(writeFile(p("keep/sub/data.txt"), "data"));
    ASSERT_TRUE(QFile::link(p("keep/sub"), in("stale-dir"))); // a link to a folder: "stale-dir/" in listings
    ASSERT_TRUE(QFile::link(p("d/c/docs"), in("old")));       // no path needs it any more
    ASSERT_TRUE(QFile::link(p("nowhere"), in("dangling")));
    // A sibling folder that the unescaped pattern would match.
    const QString sibling = journal.path(QStringLiteral("Recent x yz"));
    ASSERT_TRUE(QDir().mkpath(sibling));
    ASSERT_TRUE(QFile::link(p("d/c/docs"), sibling + QStringLiteral("/other")));

    QStringList stack{p("d/a/proj")};
    makeLinkDir(stack);
    EXPECT_EQ(links(), (QMap<QString, QString>{{QStringLiteral("proj"), p("d/a/proj")}}));
    EXPECT_TRUE(QFileInfo(in("keep.txt")).isFile());
    EXPECT_TRUE(QFileInfo(in("sub/inner.txt")).isFile());
    EXPECT_TRUE(QFileInfo(p("keep/sub/data.txt")).isFile()); // what the folder link named
    EXPECT_TRUE(QFileInfo(sibling + QStringLiteral("/other")).isSymLink());
}

TEST_F(LinkFolders, AnItemInTheWayGivesTheLongerName)
{
    ASSERT_TRUE(writeFile(in("proj"), "a file called proj"));
    QStringList stack{p("d/a/proj")};
    makeLinkDir(stack);
    EXPECT_EQ(links(), (QMap<QString, QString>{{QStringLiteral("a \u25B8 proj"), p("d/a/proj")}}));
    EXPECT_EQ(stack, QStringList{p("d/a/proj")});
}

TEST_F(LinkFolders, FilesUseTheirOwnFolderSetting)
{
    const QString files = journal.path(QStringLiteral("Recent Files"));
    defaults().setObjectForKey(files, QStringLiteral("recent_files_location"));
    ASSERT_TRUE(writeFile(p("d/a/notes.txt")));
    QStringList stack{p("d/a/notes.txt")};
    makeLinkFiles(stack);
    EXPECT_TRUE(linkExists(files + QStringLiteral("/notes.txt")));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(mkl(p("d/a/notes.txt"), p("link.txt")));
    EXPECT_FALSE(mkl(p("d/a/notes.txt"), p("link.txt"))); // something is there already
    EXPECT_FALSE(linkExists(p("d/a/notes.txt")));         // a file, not a link
}
