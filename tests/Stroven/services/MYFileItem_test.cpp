#include "Stroven/services/MYFileItem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using stroven::MYFileItem;

namespace {
QString S(const char* s)
{
    return QString::fromUtf8(s);
}
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}
} // namespace

TEST(MYFileItem, NamesKindsAndFolderEntries)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    QDir().mkpath(dir + S("/x.app/Contents"));
    QDir().mkpath(dir + S("/notes.tessinoted"));
    QDir().mkpath(dir + S("/plain"));
    touch(dir + S("/plain/a.txt"));
    touch(dir + S("/plain/.hidden"));
    touch(dir + S("/report.tar.gz"));

    MYFileItem app(dir + S("/x.app"));
    EXPECT_TRUE(app.isFile());
    EXPECT_FALSE(app.files().has_value());
    EXPECT_TRUE(MYFileItem(dir + S("/notes.tessinoted")).isFile());

    MYFileItem file(dir + S("/report.tar.gz"));
    EXPECT_EQ(file.baseName(), S("report.tar.gz"));
    EXPECT_EQ(file.displayName(), S("report.tar.gz"));
    EXPECT_EQ(file.previewItemURL(), QUrl::fromLocalFile(dir + S("/report.tar.gz")));
    EXPECT_EQ(file.previewItemTitle(), file.displayName());

    MYFileItem plain(dir + S("/plain"));
    ASSERT_TRUE(plain.isDirectory());
    const auto all = plain.files();
    const auto user = plain.userFiles();
    ASSERT_TRUE(all && user);
    ASSERT_EQ(all->size(), 2);
    ASSERT_EQ(user->size(), 1);
    EXPECT_EQ(user->front()->path(), dir + S("/plain/a.txt"));

    // From the index: the path standardised, no display name gives the name without extension.
    QVariantMap attributes;
    attributes.insert(S("kMDItemPath"), QString(dir + S("/plain/../report.tar.gz")));
    attributes.insert(S("kMDItemKind"), S("Tessivar Event"));
    attributes.insert(S("kMDItemTitle"), S("Title"));
    std::unique_ptr<MYFileItem> found(MYFileItem::fromMetadataItem(attributes));
    EXPECT_EQ(found->path(), dir + S("/report.tar.gz"));
    EXPECT_EQ(found->displayName(), S("report.tar"));
    EXPECT_EQ(found->documentTitle(), S("Title"));
    EXPECT_EQ(found->kind(), S("Tessivar Event"));
    EXPECT_LT(found->compare(file), 0);

    if (::geteuid() != 0) {
        QDir().mkpath(dir + S("/closed"));
        MYFileItem closed(dir + S("/closed"));
        QFile::setPermissions(dir + S("/closed"), QFileDevice::Permissions());
        const auto none = closed.files();
        QFile::setPermissions(dir + S("/closed"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner);
        ASSERT_TRUE(none.has_value());
        EXPECT_TRUE(none->isEmpty());
    }
}

TEST(MYFileItem, Rename)
{
    QTemporaryDir tmp;
    const QString dir = tmp.path();
    struct Case
    {
        const char* newName;
        bool taken;     // a file of the target name exists
        bool missing;   // nothing at the item's path
        bool moved;
    };
    const Case cases[] = {
        {"Fresh", false, false, true},
        {"Fresh", true, false, true},    // a unique name, extension kept
        {"ORIGINAL", false, false, false}, // the same name ignoring case
        {"Gone", false, true, false},
        {"a/b", false, false, false},
        {"..", false, false, false},
        {"", false, false, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.newName);
        const QString folder = dir + S("/c") + QString::number(n++);
        QDir().mkpath(folder);
        const QString original = folder + S("/original.txt");
        if (!c.missing)
            touch(original);
        if (c.taken)
            touch(folder + S("/Fresh.txt"));
        MYFileItem item(original);
        item.setName(S(c.newName));
        if (!c.moved) {
            EXPECT_EQ(item.path(), original);
            EXPECT_EQ(item.name(), S("original"));
            EXPECT_EQ(QFile::exists(original), !c.missing);
            continue;
        }
        EXPECT_FALSE(QFile::exists(original));
        EXPECT_TRUE(QFile::exists(item.path()));
        EXPECT_TRUE(item.path().endsWith(S(".txt")));
        EXPECT_EQ(item.path() == folder + S("/Fresh.txt"), !c.taken);
        EXPECT_EQ(item.name(), QFileInfo(item.path()).completeBaseName());
        EXPECT_EQ(item.baseName(), S("original.txt"));
    }
    // A move that cannot happen, also as root: the item stays as it was.
    MYFileItem proc(S("/proc/self/comm"));
    proc.setName(S("renamed"));
    EXPECT_EQ(proc.path(), S("/proc/self/comm"));
    EXPECT_EQ(proc.name(), S("comm"));
}
