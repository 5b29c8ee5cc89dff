#include "Tessivar/journal/TextScraps.h"
#include "platform/richtext/RichText.h"
#include "platform/richtext/RtfdPackage.h"

#include "FileSizeLimit.h"
#include "JournalTesting.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <QUrl>

#include <gtest/gtest.h>

using namespace tessivar;
using tessivar::test::TestJournal;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(TextScraps, TitleIsTheFirstUsableSentenceCleaned)
{
    struct Case
    {
        QString text;
        std::optional<QString> title;
    };
    const Case cases[] = {
        {QStringLiteral("## Meeting notes. Second sentence follows."), QStringLiteral("Meeting notes")},
        // The first sentence is too short: its end counts as a space.
        {QStringLiteral("a. b"), QStringLiteral("a b")},
        {QStringLiteral("ab.\ncd"), QStringLiteral("ab cd")},
        {QStringLiteral("\t  - item one\nmore"), QStringLiteral("item one")},
        {QStringLiteral("**bold**   words"), QStringLiteral("bold words")},
        {QStringLiteral("path/to\\file v1.2 kept"), QStringLiteral("pathtofile v1.2 kept")},
        {QStringLiteral("   \n\t"), std::nullopt},
        {QStringLiteral("/\\*"), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::generateDocTitle(c.text), c.title) << c.text.toStdString();

    const auto longTitle = detail::generateDocTitle(QString(200, QLatin1Char('x')));
    ASSERT_TRUE(longTitle);
    EXPECT_EQ(longTitle->size(), 81);
}

TEST(TextScraps, ScrapIsAPackageInScrapsWithThePlainTextAsRtfAndItsTitle)
{
    TestJournal journal;
    QTextDocument text;
    text.setPlainText(QStringLiteral("Größe {x} \\ y.\n"));
    QTextCursor end(&text);
    end.movePosition(QTextCursor::End);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    end.insertText(QStringLiteral("Second\tline"), bold);

    const auto link = writeScrapTextData(journal.context.get(), text);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->name(), QStringLiteral("Größe {x} y"));
    const QString path = link->url().toLocalFile();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QString(journal.support() + QStringLiteral("/Scraps")));
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Größe {x} y.tessinoted"));

    QTextDocument back;
    QVariantMap info;
    ASSERT_TRUE(platform::richtext::readRtfdPackage(path, back, &info));
    EXPECT_EQ(back.toPlainText(), text.toPlainText());
    EXPECT_EQ(info.value(platform::richtext::kTitle), QStringLiteral("Größe {x} y"));
    EXPECT_TRUE(back.begin().next().begin().fragment().charFormat().fontWeight() >= QFont::Bold) << "styles kept";

    // The same title again gets a free name.
    const auto second = writeScrapTextData(journal.context.get(), text);
    ASSERT_TRUE(second);
    EXPECT_NE(second->url(), link->url());
    EXPECT_TRUE(QFileInfo(second->url().toLocalFile() + QStringLiteral("/TXT.rtf")).isFile());
}

TEST(TextScraps, TextWithoutTitleIsNamedByTheTimeAndNotesGoToNotes)
{
    TestJournal journal;
    QTextDocument empty;
    const auto scrap = writeScrapTextData(journal.context.get(), empty);
    ASSERT_TRUE(scrap);
    EXPECT_TRUE(scrap->name()->startsWith(QStringLiteral("Text ")));
    EXPECT_EQ(scrap->name()->size(), 5 + 14);

    QTextDocument text;
    text.setPlainText(QStringLiteral("Body of the note."));
    const auto note = writeNoteTextData(journal.context.get(), QStringLiteral("  My note  "), text);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->name(), QStringLiteral("My note"));
    EXPECT_EQ(note->url().toLocalFile(),
              QString(journal.support() + QStringLiteral("/Notes/My note.tessinoted")));
    EXPECT_TRUE(
        readFile(note->url().toLocalFile() + QStringLiteral("/TXT.rtf")).contains("{\\title My note}"));

    TestJournal noSupport(false);
    EXPECT_FALSE(writeScrapTextData(noSupport.context.get(), text));
    EXPECT_FALSE(writeScrapTextData(nullptr, text));
}

TEST(TextScraps, FailedWriteLeavesNoPackageButStillAnswersTheLink)
{
    TestJournal journal;
    QTextDocument text;
    text.setPlainText(QString(4096, QLatin1Char('z')));
    const QString target = journal.path(QStringLiteral("note.tessinoted"));

    tessivar::test::LogCapture log;
    bool written = true;
    std::optional<stroven::MYURLLink> scrap;
    {
        tessivar::test::FileSizeLimit limit(64);
        written = writeNoteFile(target, std::nullopt, text);
        scrap = writeScrapTextData(journal.context.get(), text);
    }

    EXPECT_FALSE(written);
    EXPECT_FALSE(QFileInfo::exists(target));
    ASSERT_TRUE(scrap);
    EXPECT_FALSE(QFileInfo::exists(scrap->url().toLocalFile()));
    EXPECT_TRUE(log.contains(QStringLiteral("cannot write the note")));

    // An existing path is never written over.
    ASSERT_TRUE(QDir().mkpath(target));
    EXPECT_FALSE(writeNoteFile(target, std::nullopt, text));
}

TEST(TextScraps, SnapshotsCopyRecordedFilesOnly)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Report {1}.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("first");
    f.close();
    const QString recid = QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B");
    const QString url = QUrl::fromLocalFile(file).toString();
    const std::optional<QString> copy = makeFileSnapshot(url, recid);
    ASSERT_TRUE(copy.has_value());
    EXPECT_TRUE(copy->endsWith(QStringLiteral("/Snapshots/%1/snapshot-Report {1}.txt").arg(recid)))
        << copy->toStdString();
    // A later snapshot replaces the earlier one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("second");
    f.close();
    ASSERT_EQ(makeFileSnapshot(url, recid), copy);
    QFile c(*copy);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("second"));

    EXPECT_FALSE(makeFileSnapshot(QStringLiteral("https://example.org/a.txt"), recid));
    EXPECT_FALSE(makeFileSnapshot(QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing"))).toString(), recid));
    EXPECT_FALSE(makeFileSnapshot(QUrl::fromLocalFile(dir.path()).toString(), recid)); // a folder
    EXPECT_FALSE(makeFileSnapshot(url, QStringLiteral("../../escape")));
    EXPECT_FALSE(makeFileSnapshot(url, QString()));
}
