#include "platform/workspace/ExtendedAttributes.h"
#include "platform/workspace/FileMetadata.h"

#include "WorkspaceTestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace platform::workspace;
using namespace tessivar::test;

namespace {

QString makeFile(const char* name, const QByteArray& content)
{
    return writeFile(inHome(name), content);
}

} // namespace

TEST(FileMetadata, FromTheFileSystem)
{
    const QString path = makeFile("Report.pdf", "%PDF-1.4\n");
    EXPECT_EQ(FileMetadata::value(path, t("kMDItemDisplayName")), QVariant(t("Report.pdf")));
    EXPECT_EQ(FileMetadata::value(path, t("kMDItemContentType")), QVariant(t("com.adobe.pdf")));
    EXPECT_EQ(FileMetadata::value(path, t("kMDItemKind")), QVariant(t("PDF document")));
    EXPECT_EQ(FileMetadata::value(path, t("kMDItemFSSize")).toLongLong(), 9);
    EXPECT_EQ(FileMetadata::value(path, t("kMDItemContentModificationDate")).toDateTime(),
              QFileInfo(path).lastModified().toUTC());
    EXPECT_FALSE(FileMetadata::value(path, t("kMDItemNoSuchThing")).isValid());
    EXPECT_FALSE(
        FileMetadata::value(QDir::homePath() + t("/missing.pdf"), t("kMDItemDisplayName")).isValid());
    EXPECT_TRUE(FileMetadata::attributes(QDir::homePath() + t("/missing.pdf")).isEmpty());
}

TEST(FileMetadata, UserExtendedAttributes)
{
    const QString path = makeFile("n.txt", "x");
    if (!ExtendedAttributes::setValue(path, t("kMDItemDisplayName"), "Holiday notes"))
        GTEST_SKIP() << "this file system keeps no user extended attributes";
    ASSERT_TRUE(ExtendedAttributes::setValue(path, t("xdg.comment"), QByteArray("from the trip\0", 14)));
    ASSERT_TRUE(ExtendedAttributes::setValue(path, t("xdg.tags"), "travel, 2024"));
    ASSERT_TRUE(ExtendedAttributes::setValue(path, t("kMDItemOMUserTags"), "red"));
    ASSERT_TRUE(ExtendedAttributes::setValue(path, t("binary"), QByteArray("\xff\xfe\x00", 3)));

    EXPECT_EQ(FileMetadata::value(path, t("kMDItemDisplayName")), QVariant(t("Holiday notes")));
    EXPECT_EQ(FileMetadata::value(path, t("kMDItemComment")), QVariant(t("from the trip")));
    EXPECT_EQ(FileMetadata::value(path, t("kMDItemUserTags")).toStringList(),
              QStringList({t("travel"), t("2024")}));
    EXPECT_FALSE(FileMetadata::value(path, t("binary")).isValid()) << "only text is metadata";

    const QList<FileMetadata::Attribute> all = FileMetadata::attributes(path);
    QStringList names;
    for (const auto& a : all)
        names.append(a.first);
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(names, sorted);
    EXPECT_TRUE(names.contains(t("kMDItemOMUserTags")));
    EXPECT_TRUE(names.contains(t("kMDItemComment")));
    EXPECT_FALSE(names.contains(t("xdg.comment")));
    EXPECT_FALSE(names.contains(t("binary")));
    EXPECT_EQ(names.count(t("kMDItemDisplayName")), 1);
    for (const auto& a : all) {
        if (a.first == t("kMDItemDisplayName")) {
            EXPECT_EQ(a.second, QVariant(t("Holiday notes")));
        }
    }

    EXPECT_TRUE(ExtendedAttributes::remove(path, t("kMDItemDisplayName")));
    EXPECT_EQ(FileMetadata::value(path, t("kMDItemDisplayName")), QVariant(t("n.txt")));
}
