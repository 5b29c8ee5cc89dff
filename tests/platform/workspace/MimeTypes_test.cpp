#include "platform/workspace/MimeTypes.h"
#include "platform/workspace/TypeIdentifiers.h"

#include "WorkspaceTestFiles.h"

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

QString makeDir(const char* name)
{
    return tessivar::test::makeDir(inHome(name));
}

} // namespace

TEST(MimeTypes, OwnTypesBesideTheSystemDatabase)
{
    struct Case
    {
        const char* extension;
        const char* mime;
        const char* comment;
    } cases[] = {
        {"tessivar", "application/x-tessivar-journal", "Tessivar journal"},
        {"tessievent", "application/x-tessivar-event", "Tessivar journal entry"},
        {"VOVUZORAD", "application/x-tessivar-link", "Tessivar link"},
        {"tessinoted", "application/x-tessivar-note", "Tessivar note"},
        {"tessiview", "application/x-tessivar-view", "Tessivar journal view"},
        {"tessiplugin", "application/x-tessivar-plugin", "Tessivar plug-in archive"},
        {"pdf", "application/pdf", "PDF document"},
        {"png", "image/png", "PNG image"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MimeTypes::forExtension(t(c.extension)), t(c.mime)) << c.extension;
        EXPECT_EQ(MimeTypes::comment(t(c.mime)), t(c.comment)) << c.mime;
    }
    EXPECT_TRUE(MimeTypes::forExtension(t("zzqqx")).isNull());
    EXPECT_TRUE(MimeTypes::forExtension(QString()).isNull());
    EXPECT_TRUE(MimeTypes::comment(t("application/x-nothing-such")).isNull());
    EXPECT_TRUE(MimeTypes::inherits(t("application/x-tessivar-plugin"), t("application/zip")));
    EXPECT_TRUE(MimeTypes::inherits(t("application/x-tessivar-link"), t("text/plain")))
        << "through application/xml";
    EXPECT_EQ(MimeTypes::iconNames(t("application/x-tessivar-plugin")),
              QStringList({t("application-x-tessivar-plugin"), t("package-x-generic")}));
    EXPECT_EQ(MimeTypes::preferredSuffix(t("application/x-tessivar-journal")), t("tessivar"));
}

TEST(MimeTypes, FilesFoldersAndPackages)
{
    EXPECT_EQ(MimeTypes::forFile(makeFile("notes.txt", "hello\n")), t("text/plain"));
    EXPECT_EQ(MimeTypes::forFile(makeFile("no-extension", "%PDF-1.4\n")), t("application/pdf"))
        << "by content";
    EXPECT_EQ(MimeTypes::forFile(makeFile("x.tessievent", "<?xml version=\"1.0\"?><plist/>")),
              t("application/x-tessivar-event"));
    EXPECT_EQ(MimeTypes::forFile(makeDir("Plain.folder")), t("inode/directory"));
    EXPECT_EQ(MimeTypes::forFile(makeDir("Idea.tessinoted")), t("application/x-tessivar-note"));
    EXPECT_EQ(MimeTypes::forFile(makeDir("Doc.rtfd")), t("inode/directory"))
        << "a package without a MIME type";
    EXPECT_TRUE(MimeTypes::forFile(QDir::homePath() + t("/missing.txt")).isNull());

    EXPECT_TRUE(MimeTypes::isPackage(makeDir("Doc.RTFD")));
    EXPECT_TRUE(MimeTypes::isPackage(makeDir("Idea.tessinoted")));
    EXPECT_FALSE(MimeTypes::isPackage(makeDir("Plain.folder")));
    EXPECT_FALSE(MimeTypes::isPackage(makeFile("file.rtfd", "not a folder")));
}

TEST(TypeIdentifiers, TablesAndTrees)
{
    EXPECT_EQ(TypeIdentifiers::forMimeType(t("application/pdf")), t("com.adobe.pdf"));
    EXPECT_EQ(TypeIdentifiers::forMimeType(t("application/x-tessivar-event")),
              t("com.pelvaro.tessivar.event"));
    EXPECT_EQ(TypeIdentifiers::mimeTypeFor(t("com.pelvaro.tessivar.journal")),
              t("application/x-tessivar-journal"));
    EXPECT_EQ(TypeIdentifiers::mimeTypeFor(t("com.apple.mail.emlx")), t("message/rfc822"));
    EXPECT_EQ(TypeIdentifiers::forMimeType(t("text/x-unlisted")), t("text/x-unlisted"));
    EXPECT_EQ(TypeIdentifiers::mimeTypeFor(t("text/x-unlisted")), t("text/x-unlisted"));

    EXPECT_EQ(TypeIdentifiers::treeForFile(makeDir("Plain.folder")),
              QStringList({t("public.folder"), t("public.directory"), t("public.item")}));
    EXPECT_EQ(TypeIdentifiers::treeForFile(makeDir("Idea.tessinoted")),
              QStringList({t("com.pelvaro.tessivar.tessinoted"), t("com.apple.package"),
                           t("public.directory"), t("public.item")}));
    const QStringList png = TypeIdentifiers::treeForFile(makeFile("p.png", "\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(png.value(0), t("public.png"));
    EXPECT_TRUE(png.contains(t("public.image")));
    EXPECT_EQ(png.mid(png.size() - 2), QStringList({t("public.data"), t("public.item")}));
    EXPECT_TRUE(TypeIdentifiers::treeForFile(QDir::homePath() + t("/missing")).isEmpty());
}
