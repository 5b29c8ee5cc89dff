#include "Stroven/SearchEngine/MYTextExtractor.h"

#include "SearchFixtures.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using stroven::MYTextExtractor;
using namespace search_test;

namespace {

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

class MYTextExtractorTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(s(name)); }

    QTemporaryDir dir;
    MYTextExtractor extractor;
};

struct FileCase
{
    const char* name;
    QByteArray bytes;
    std::optional<const char*> text; // plain text, UTF-8
};

TEST_F(MYTextExtractorTest, ReadsPlainTextSourceAndRtfFilesByType)
{
    const FileCase cases[] = {
        {"note.txt", "Hello\nWorld", "Hello\nWorld"},
        {"empty.txt", "", ""},
        {"latin1.txt", "caf\xe9 cr\xe8me \x80", "café crème €"},
        {"utf16.txt",
         QByteArray("\xff\xfe"
                    "h\0i\0",
                    6),
         "hi"},
        {"bom.txt", "\xef\xbb\xbfwith bom", "with bom"},
        {"main.cpp", "int main() { return 0; }\n", "int main() { return 0; }\n"},
        {"no-extension", "just some words\n", "just some words\n"},
        {"letter.rtf", "{\\rtf1\\ansi Dear\\par reader}", "Dear\nreader"},
        {"fake.rtf", "not really rtf", std::nullopt},
        {"blob.bin", QByteArray("\x00\x01\x02\xff\xfe\x00\x89PNG", 10), std::nullopt},
    };
    for (const FileCase& c : cases) {
        const QString file = writeFile(path(c.name), c.bytes);
        const auto text = extractor.plainTextOfFileAtPath(file);
        if (c.text) {
            ASSERT_TRUE(text.has_value()) << c.name;
            EXPECT_EQ(*text, s(*c.text)) << c.name;
        } else {
            EXPECT_FALSE(text.has_value()) << c.name << ": " << qPrintable(text.value_or(QString()));
        }
    }
}

TEST_F(MYTextExtractorTest, TextContentWritesLineBreaksAndTabsAsEscapes)
{
    const FileCase cases[] = {
        {"two-lines.txt", "Hello\nWorld", "Hello\\nWorld"},
        {"crlf.txt", "a\r\nb\rc\n\nd", "a\\nb\\nc\\n\\nd"},
        {"tabs.txt", "a\tb", "a\\tb"},
        {"separators.txt",
         "a\xe2\x80\xa8"
         "b\xe2\x80\xa9"
         "c\x0c"
         "d",
         "a\\nb\\nc\\nd"},
        {"empty.txt", "", ""},
    };
    for (const FileCase& c : cases) {
        const auto text = extractor.textContentOfFileAtPath(writeFile(path(c.name), c.bytes));
        ASSERT_TRUE(text.has_value()) << c.name;
        EXPECT_EQ(*text, s(*c.text)) << c.name;
    }
}

TEST_F(MYTextExtractorTest, HtmlGivesItsTextAndLoadsNothing)
{
    const auto text = extractor.plainTextOfFileAtPath(fixture("page.html"));
    ASSERT_TRUE(text.has_value());
    for (const char* word : {"Café résumé", "First", "paragraph", "second line", "one", "two"})
        EXPECT_TRUE(text->contains(s(word))) << word << " in " << qPrintable(*text);
    for (const char* hidden : {"hiddenstyle", "hiddenscript", "color", "<", "Window title"})
        EXPECT_FALSE(text->contains(s(hidden))) << hidden << " in " << qPrintable(*text);
}

TEST_F(MYTextExtractorTest, RichTextPackagesGiveTheirTextPlainFoldersNothing)
{
    const QString expected = s("Quarterly meeting with the café owners\\nAgenda:\\tbudget\\tstaffing\\n");
    const QString rtfd = fixture("Note.rtfd");
    const QString note = copyPackage(path("Idea.TessiNoted"));
    for (const QString& package : {rtfd, note}) {
        const auto text = extractor.textContentOfFileAtPath(package);
        ASSERT_TRUE(text.has_value()) << qPrintable(package);
        EXPECT_TRUE(text->startsWith(expected)) << qPrintable(*text);
        for (const char* word : {"Spätzle and € prices {braces}", "visible link"})
            EXPECT_TRUE(text->contains(s(word))) << word;
        for (const char* hidden : {"Helvetica", "Meeting notes", "hidden", "sketch.png", "\n", "\t"})
            EXPECT_FALSE(text->contains(s(hidden))) << hidden;
    }

    // A folder that merely holds an RTF file is not a package; a package without its text gives nothing.
    const QString plain = copyPackage(path("Plain folder"));
    ASSERT_TRUE(QDir().mkpath(path("Empty.rtfd")));
    for (const QString& folder : {plain, path("Empty.rtfd")}) {
        EXPECT_FALSE(extractor.textContentOfFileAtPath(folder).has_value()) << qPrintable(folder);
        EXPECT_FALSE(extractor.exec_metaDataOfFileAtPath(folder).has_value()) << qPrintable(folder);
    }
    EXPECT_FALSE(extractor.plainTextOfFileAtPath(path("missing.txt")).has_value());
}

TEST_F(MYTextExtractorTest, PdfTextComesFromPdftotext)
{
    if (QStandardPaths::findExecutable(s("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString pdf = writePdf(path("-invoice.pdf"), s("Invoice zebra quokka"));
    const auto text = extractor.plainTextOfFileAtPath(pdf);
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->contains(s("Invoice zebra quokka"))) << qPrintable(*text);

    // The in-process road runs no tool.
    extractor.setUsePlugins(true);
    EXPECT_FALSE(extractor.plainTextOfFileAtPath(pdf).has_value());
}

TEST_F(MYTextExtractorTest, MissingOrFailingToolGivesNil)
{
    const QString pdf = writePdf(path("doc.pdf"), s("words"));
    const QString broken = writeFile(path("broken.pdf"), "%PDF-1.4\n garbage without objects\n");
    const QString tools = path("bin");
    ASSERT_TRUE(QDir().mkpath(tools));
    const QByteArray savedPath = qgetenv("PATH");
    const struct
    {
        const char* name;
        const char* script; // nullptr: no pdftotext at all
        QString file;
    } cases[] = {
        {"not installed", nullptr, pdf},
        {"crashes", "#!/bin/sh\necho text\nkill -SEGV $$\n", pdf},
        {"fails", "#!/bin/sh\necho partial text\nexit 3\n", pdf},
        {"not executable", "", pdf},
        {"real tool, broken file", "real", broken},
    };
    for (const auto& c : cases) {
        const QString tool = QString(tools + QStringLiteral("/pdftotext"));
        QFile::remove(tool);
        if (c.script && QByteArray(c.script) == "real") {
            qputenv("PATH", savedPath);
        } else {
            if (c.script) {
                writeFile(tool, c.script);
                if (*c.script)
                    QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
            qputenv("PATH", tools.toLocal8Bit());
        }
        EXPECT_FALSE(extractor.plainTextOfFileAtPath(c.file).has_value()) << c.name;
    }
    qputenv("PATH", savedPath);
}

TEST_F(MYTextExtractorTest, UtisForPathAnswersFromTheTypeTable)
{
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    ASSERT_TRUE(QDir().mkpath(path("Note.RTFD")));
    ASSERT_TRUE(QDir().mkpath(path("Idea.tessinoted")));
    writeFile(path("a.txt"), "text");
    writeFile(path("b.cpp"), "int x;");
    writeFile(path("c.html"), "<html></html>");
    writeFile(path("d.pdf"), "%PDF-1.4\n");
    writeFile(path("file.rtfd"), "a file named like a package");
    const struct
    {
        const char* name;
        QStringList start;
    } cases[] = {
        {"folder", {s("public.folder"), s("public.directory"), s("public.item")}},
        {"Note.RTFD", {s("com.apple.rtfd"), s("com.apple.package"), s("public.directory")}},
        {"Idea.tessinoted",
         {s("com.pelvaro.tessivar.tessinoted"), s("com.apple.package"), s("public.directory")}},
        {"a.txt", {s("public.plain-text"), s("public.text"), s("public.data"), s("public.item")}},
        {"b.cpp", {s("text/x-c++src"), s("text/x-csrc"), s("public.plain-text"), s("public.text")}},
        {"c.html", {s("public.html"), s("public.plain-text"), s("public.text")}},
        {"d.pdf", {s("com.adobe.pdf"), s("public.data"), s("public.item")}},
        {"file.rtfd", {s("public.plain-text")}},
    };
    for (const auto& c : cases) {
        const auto utis = MYTextExtractor::utisForPath(path(c.name));
        ASSERT_TRUE(utis.has_value()) << c.name;
        EXPECT_EQ(utis->mid(0, c.start.size()), c.start) << c.name << ": " << qPrintable(utis->join(s(" ")));
    }
    EXPECT_FALSE(MYTextExtractor::utisForPath(path("missing")).has_value());
    EXPECT_FALSE(MYTextExtractor::utisForPath(QString()).has_value());
}

TEST_F(MYTextExtractorTest, InProcessRoadUsesTheHandlerTable)
{
    extractor.setUsePlugins(true);
    const QString text = writeFile(path("a.txt"), "in process");
    const QString blob = writeFile(path("blob.bin"), QByteArray("\x00\x01\x02\xff", 4));
    ASSERT_TRUE(QDir().mkpath(path("folder")));

    EXPECT_EQ(extractor.plainTextOfFileAtPath(text), s("in process"));
    EXPECT_TRUE(extractor.plainTextOfFileAtPath(fixture("Note.rtfd")).has_value());
    EXPECT_FALSE(extractor.metaDataOfFileAtPath(blob).has_value());
    EXPECT_FALSE(extractor.metaDataOfFileAtPath(path("folder")).has_value());

    // A handler that finds no text answers an empty attribute set; an unknown handler answers nil.
    const auto empty =
        extractor.executeMDPluginAtPathForPathUti(s("rtfd"), path("folder"), s("com.apple.rtfd"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(extractor.executeMDPluginAtPathForPathUti(s("pdf"), text, s("com.adobe.pdf")).has_value());
    EXPECT_FALSE(
        extractor.executeMDPluginAtPathForPathUti(s("nope"), text, s("public.plain-text")).has_value());
}

} // namespace
