#include "platform/richtext/RtfdPackage.h"

#include "platform/richtext/RichText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "Tessivar/journal/FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace rt = platform::richtext;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

QByteArray png()
{
    return readAll(QStringLiteral(TESSIVAR_FIXTURES "/richtext/original.rtfd/dot.png"));
}

TEST(RtfdPackage, WritesTextAndAttachmentsAndReadsThemBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Note.tessinoted"));
    const QByteArray pdf = "%PDF-1.4\n\xff\x00 binary\n%%EOF";
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Hello "));
    rt::insertAttachment(c, {QStringLiteral("dot.png"), png()});
    rt::insertAttachment(c, {QStringLiteral("../sneaky/TXT.rtf"), pdf});
    QString error;
    ASSERT_TRUE(rt::writeRtfdPackage(path, doc, {{rt::kTitle, QStringLiteral("T")}}, &error)) << qPrintable(error);
    EXPECT_EQ(QDir(path).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("TXT 2.rtf"), QStringLiteral("TXT.rtf"), QStringLiteral("dot.png")}));
    EXPECT_EQ(readAll(path + QStringLiteral("/dot.png")), png());
    EXPECT_EQ(readAll(path + QStringLiteral("/TXT 2.rtf")), pdf);

    QTextDocument back;
    QVariantMap info;
    ASSERT_TRUE(rt::readRtfdPackage(path, back, &info, &error)) << qPrintable(error);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("Hello \uFFFC\uFFFC"));
    EXPECT_EQ(info.value(rt::kTitle), QStringLiteral("T"));

    // Saving again replaces the package and leaves nothing beside it.
    ASSERT_TRUE(rt::writeRtfdPackage(path, back, info, &error)) << qPrintable(error);
    EXPECT_EQ(readAll(path + QStringLiteral("/TXT 2.rtf")), pdf);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Note.tessinoted")});
}

// Names come from the file: nothing outside the package and no link is ever read.
TEST(RtfdPackage, ReadsOnlyPlainNamesInsideThePackage)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("secret.png"));
    writeFile(outside, png());
    const QString path = dir.filePath(QStringLiteral("Bad.tessinoted"));
    ASSERT_TRUE(QDir().mkdir(path));
    ASSERT_TRUE(QDir().mkdir(path + QStringLiteral("/folder")));
    ASSERT_TRUE(QFile::link(outside, path + QStringLiteral("/link.png")));
    writeFile(path + QStringLiteral("/ok.png"), png());
    const char* names[] = {"../secret.png", "/etc/passwd", "link.png", "folder", ".", "..", "ok.png"};
    QByteArray rtf = "{\\rtf1 x";
    for (const char* n : names)
        rtf += QByteArray("{{\\NeXTGraphic ") + n + " \\width20\n}\\'ac}";
    writeFile(path + QStringLiteral("/TXT.rtf"), rtf + "y}");

    QTextDocument doc;
    QString error;
    ASSERT_TRUE(rt::readRtfdPackage(path, doc, nullptr, &error)) << qPrintable(error);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("x\uFFFC\uFFFCy")) << "only the folder and ok.png";

    // A TXT.rtf that is a link is not followed, also not by the text extractor's road.
    const QString linked = dir.filePath(QStringLiteral("Linked.tessinoted"));
    ASSERT_TRUE(QDir().mkdir(linked));
    writeFile(outside + QStringLiteral(".rtf"), "{\\rtf1 secret}");
    ASSERT_TRUE(QFile::link(outside + QStringLiteral(".rtf"), linked + QStringLiteral("/TXT.rtf")));
    EXPECT_FALSE(rt::readRtfdPackage(linked, doc, nullptr, &error));
    EXPECT_FALSE(rt::readPackageText(linked).has_value());
}

// A folder attachment is read whole and written back whole; what is neither a file nor a folder
// inside it is left out, and a link inside it is never followed.
TEST(RtfdPackage, FolderAttachmentsSurviveOpenAndSave)
{
    QTemporaryDir dir;
    const QString outside = dir.filePath(QStringLiteral("secret.txt"));
    writeFile(outside, "secret");
    const QString path = dir.filePath(QStringLiteral("Folder.tessinoted"));
    const QString project = path + QStringLiteral("/Project.app");
    ASSERT_TRUE(QDir().mkpath(project + QStringLiteral("/Contents/Empty")));
    writeFile(project + QStringLiteral("/Contents/Info.plist"), "<plist/>");
    writeFile(project + QStringLiteral("/readme"), QByteArray("\x00\xff binary", 10));
    ASSERT_TRUE(QFile::link(outside, project + QStringLiteral("/Contents/link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(project + QStringLiteral("/pipe")).constData(), 0600), 0);
    writeFile(path + QStringLiteral("/TXT.rtf"), "{\\rtf1 see {{\\NeXTGraphic Project.app \\width20\n}\\'ac} here}");

    QTextDocument doc;
    QString error;
    ASSERT_TRUE(rt::readRtfdPackage(path, doc, nullptr, &error)) << qPrintable(error);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("see \uFFFC here"));
    doc.setModified(false);
    ASSERT_TRUE(rt::writeRtfdPackage(path, doc, {}, &error)) << qPrintable(error);

    EXPECT_EQ(QDir(project).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
              (QStringList{QStringLiteral("Contents"), QStringLiteral("readme")}));
    EXPECT_EQ(QDir(project + QStringLiteral("/Contents")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System, QDir::Name),
              (QStringList{QStringLiteral("Empty"), QStringLiteral("Info.plist")}));
    EXPECT_EQ(readAll(project + QStringLiteral("/Contents/Info.plist")), "<plist/>");
    EXPECT_EQ(readAll(project + QStringLiteral("/readme")), QByteArray("\x00\xff binary", 10));
    EXPECT_EQ(readAll(outside), "secret");
    // Read again, the folder is still there.
    QTextDocument back;
    ASSERT_TRUE(rt::readRtfdPackage(path, back, nullptr, &error)) << qPrintable(error);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("see \uFFFC here"));

    // A folder past the limits is dropped whole, never cut short.
    const QString deep = dir.filePath(QStringLiteral("Deep.tessinoted"));
    QString nested = deep + QStringLiteral("/D");
    for (int i = 0; i < 20; ++i)
        nested += QStringLiteral("/d");
    ASSERT_TRUE(QDir().mkpath(nested));
    writeFile(deep + QStringLiteral("/TXT.rtf"), "{\\rtf1 a{{\\NeXTGraphic D \\width20\n}\\'ac}b}");
    ASSERT_TRUE(rt::readRtfdPackage(deep, back, nullptr, &error)) << qPrintable(error);
    EXPECT_EQ(back.toPlainText(), QStringLiteral("ab"));
}

TEST(RtfdPackage, RefusesWhatIsNotAReadablePackage)
{
    QTemporaryDir dir;
    const QString notRtf = dir.filePath(QStringLiteral("NotRtf.tessinoted"));
    ASSERT_TRUE(QDir().mkdir(notRtf));
    writeFile(notRtf + QStringLiteral("/TXT.rtf"), "just text");
    const QString empty = dir.filePath(QStringLiteral("Empty.tessinoted"));
    ASSERT_TRUE(QDir().mkdir(empty));
    for (const QString& path : {notRtf, empty, dir.filePath(QStringLiteral("missing"))}) {
        QTextDocument doc;
        doc.setPlainText(QStringLiteral("old"));
        QString error;
        EXPECT_FALSE(rt::readRtfdPackage(path, doc, nullptr, &error)) << qPrintable(path);
        EXPECT_FALSE(error.isEmpty());
    }
}

// A save that fails half-way leaves the last good package as it was.
TEST(RtfdPackage, FailedSaveLeavesTheOldPackageWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Keep.tessinoted"));
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("first version"));
    ASSERT_TRUE(rt::writeRtfdPackage(path, doc, {}));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0750), 0);
    const bool attributes =
        ::setxattr(QFile::encodeName(path).constData(), "user.tessivar.test", "v", 1, 0) == 0;
    const QByteArray before = readAll(path + QStringLiteral("/TXT.rtf"));

    QTextDocument big;
    big.setPlainText(QString(200000, QLatin1Char('x')));
    QString error;
    bool saved = false;
    {
        tessivar::test::FileSizeLimit limit(4096);
        saved = rt::writeRtfdPackage(path, big, {}, &error);
    }
    EXPECT_FALSE(saved);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path + QStringLiteral("/TXT.rtf")), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 1);

    // A good save keeps the folder's mode and user attributes.
    ASSERT_TRUE(rt::writeRtfdPackage(path, big, {}, &error)) << qPrintable(error);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    if (attributes) {
        char value[4] = {};
        EXPECT_EQ(::getxattr(QFile::encodeName(path).constData(), "user.tessivar.test", value, sizeof value), 1);
    }
    QTextDocument back;
    ASSERT_TRUE(rt::readRtfdPackage(path, back, nullptr));
    EXPECT_EQ(back.toPlainText().size(), 200000);

    // A file where the package should be is not replaced.
    const QString file = dir.filePath(QStringLiteral("File.tessinoted"));
    writeFile(file, "data");
    EXPECT_FALSE(rt::writeRtfdPackage(file, doc, {}, &error));
    EXPECT_EQ(readAll(file), "data");
}

} // namespace
