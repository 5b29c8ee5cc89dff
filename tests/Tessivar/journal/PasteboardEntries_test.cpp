#include "Tessivar/journal/PasteboardEntries.h"

#include "FileSizeLimit.h"
#include "JournalTesting.h"
#include "Stroven/foundation/NSPasteboard_ext.h"
#include "Tessivar/journal/RecordingRules.h"
#include "Tessivar/journal/TransferArchive_p.h"
#include "support/LogCapture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tessivar;
using platform::ManagedObject;
using platform::Pasteboard;
using tessivar::test::TestJournal;
using tessivar::test::writeFile;
using tessivar::test::writeImage;

namespace {

QString text(const ManagedObject* entry, const char* key)
{
    return entry->valueForKey(QString::fromUtf8(key)).toString();
}

// What another program receives: every format copied into data of its own.
std::unique_ptr<QMimeData> transferred(const QMimeData* data)
{
    auto copy = std::make_unique<QMimeData>();
    const QStringList formats = data->formats();
    for (const QString& format : formats)
        copy->setData(format, data->data(format));
    return copy;
}

QByteArray foreignArchive(const QList<QVariantMap>& records)
{
    return detail::archivedRecords(records);
}

void writeDesktopFile(const QString& id, const QString& name)
{
    const QString path = QString(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications/") +
                                 id + QStringLiteral(".desktop"));
    ASSERT_TRUE(writeFile(path, QString(QStringLiteral("[Desktop Entry]\nType=Application\nName=") + name +
                                        QStringLiteral("\nExec=true\n"))
                                    .toUtf8()));
}

} // namespace

TEST(PasteboardEntries, ConstructorFillsANewEntry)
{
    TestJournal journal;
    ManagedObject* tag = journal.context->insertNewObject(QStringLiteral("TagItem"));
    tag->setValueForKey(QStringLiteral("tag_name"), QStringLiteral("work"));
    tag->setValueForKey(QStringLiteral("active"), true);
    const QString file = journal.path(QStringLiteral("docs/Report notes.txt"));

    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    ManagedObject* entry =
        createJournalItemMC(journal.context.get(), QStringLiteral("Text Editor"),
                            QStringLiteral("  Report ■ notes ■ more"), QUrl::fromLocalFile(file));
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(isRecordID(text(entry, "recid")));
    EXPECT_EQ(text(entry, "win_name"), QStringLiteral("Report"));
    EXPECT_EQ(text(entry, "app_name"), QStringLiteral("Text Editor"));
    EXPECT_EQ(text(entry, "url_path"), fileURLTextForPath(file));
    EXPECT_EQ(text(entry, "tags"), QStringLiteral("work"));
    EXPECT_EQ(entry->valueForKey(QStringLiteral("stare_count")).toLongLong(), 1);
    EXPECT_FALSE(entry->valueForKey(QStringLiteral("is_flagged")).toBool());
    EXPECT_EQ(entry->valueForKey(QStringLiteral("type")).toInt(), 0);
    const QDateTime start = entry->valueForKey(QStringLiteral("start_date")).toDateTime();
    EXPECT_GE(start, before);
    EXPECT_EQ(entry->valueForKey(QStringLiteral("end_date")).toDateTime(), start);

    // A second entry gets its own recid; a web URL stays as it is.
    ManagedObject* web =
        createJournalItemMC(journal.context.get(), QStringLiteral("Record"), QStringLiteral("Page"),
                            QUrl(QStringLiteral("https://example.com/a?b=1")));
    EXPECT_NE(text(web, "recid"), text(entry, "recid"));
    EXPECT_EQ(text(web, "url_path"), QStringLiteral("https://example.com/a?b=1"));
}

TEST(PasteboardEntries, WithoutAContextNothingIsMade)
{
    tessivar::test::LogCapture log;
    EXPECT_EQ(createJournalItemMC(nullptr, QStringLiteral("Record"), QStringLiteral("t"), QUrl()), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("MC is NIL")));

    Pasteboard drag;
    stroven::NSPasteboard_ext::setURLLink(
        drag,
        *stroven::MYURLLink::URLWithStringAndName(QStringLiteral("https://a.example/"), QStringLiteral("A")));
    EXPECT_FALSE(createFromPasteboard(nullptr, drag));
    EXPECT_FALSE(import_transferable(nullptr, drag));
    EXPECT_FALSE(savePromissedFiles(nullptr, QList<PromisedFile>{{QStringLiteral("a.txt"), "a"}}));
}

TEST(PasteboardEntries, PasteboardContentTakesTheFirstKindThatApplies)
{
    TestJournal journal;
    const QString fileA = journal.path(QStringLiteral("a.txt"));
    const QString fileB = journal.path(QStringLiteral("b b.pdf"));
    ASSERT_TRUE(writeFile(fileA));
    ASSERT_TRUE(writeFile(fileB));
    const auto link = *stroven::MYURLLink::URLWithStringAndName(QStringLiteral("https://example.com/page"),
                                                                QStringLiteral("Example page"));
    const QByteArray foreign =
        foreignArchive({QVariantMap{{QStringLiteral("title"), QStringLiteral("Foreign")},
                                    {QStringLiteral("url"), QStringLiteral("https://f.example/")}}});

    enum Content { Foreign = 1, BrokenForeign = 2, Files = 4, Link = 8, Styled = 16, PlainText = 32 };
    struct Case
    {
        const char* what;
        int content;
        // Titles and url_path texts of the entries made; empty: nothing made.
        QStringList titles;
        QStringList urls;
    };
    const Case cases[] = {
        {"foreign type over everything",
         Foreign | Files | Link | Styled,
         {QStringLiteral("Foreign")},
         {QStringLiteral("https://f.example/")}},
        {"foreign type that does not unarchive",
         BrokenForeign | Files,
         {QStringLiteral("a.txt"), QStringLiteral("b b.pdf")},
         {fileURLTextForPath(fileA), fileURLTextForPath(fileB)}},
        {"file list over a link",
         Files | Link,
         {QStringLiteral("a.txt"), QStringLiteral("b b.pdf")},
         {fileURLTextForPath(fileA), fileURLTextForPath(fileB)}},
        {"link over styled text",
         Link | Styled,
         {QStringLiteral("Example page")},
         {QStringLiteral("https://example.com/page")}},
        {"styled text",
         Styled,
         {QStringLiteral("Minutes of the meeting")},
         {QStringLiteral("./Scraps/Minutes%20of%20the%20meeting.tessinoted")}},
        {"plain text only", PlainText, {}, {}},
        {"nothing", 0, {}, {}},
    };
    for (const Case& c : cases) {
        Pasteboard drag;
        if (c.content & Link)
            stroven::NSPasteboard_ext::setURLLink(drag, link);
        if (c.content & Files)
            drag.writeUrls({QUrl::fromLocalFile(fileA), QUrl::fromLocalFile(fileB)});
        if (c.content & Styled) {
            QTextDocument doc;
            doc.setHtml(QStringLiteral("<p><b>Minutes</b> of the meeting. Next steps.</p>"));
            stroven::NSPasteboard_ext::setAttributedString(drag, doc);
        }
        if (c.content & PlainText)
            drag.setStringForType(QStringLiteral("just some words"), platform::PasteboardType::String);
        if (c.content & Foreign)
            drag.setDataForType(foreign, kQuatrelTransferableType);
        if (c.content & BrokenForeign)
            drag.setDataForType("bplist00 broken", kQuatrelTransferableType);
        const auto copy = transferred(drag.mimeData());

        const auto entries = createFromPasteboard(journal.context.get(), Pasteboard(copy.get()));
        if (c.titles.isEmpty()) {
            EXPECT_FALSE(entries) << c.what;
            continue;
        }
        ASSERT_TRUE(entries) << c.what;
        QStringList titles, urls;
        for (const ManagedObject* e : *entries) {
            titles << text(e, "win_name");
            urls << text(e, "url_path");
            EXPECT_EQ(text(e, "app_name"), QStringLiteral("Record")) << c.what;
        }
        EXPECT_EQ(titles, c.titles) << c.what;
        EXPECT_EQ(urls, c.urls) << c.what;
    }
    // The styled text became one scrap note.
    EXPECT_EQ(QDir(QString(journal.support() + QStringLiteral("/Scraps")))
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
              QStringList{QStringLiteral("Minutes of the meeting.tessinoted")});
}

TEST(PasteboardEntries, ImportNamesTheApplicationOrRecordAndKeepsTheForeignValues)
{
    TestJournal journal;
    writeDesktopFile(QStringLiteral("org.example.Writer"), QStringLiteral("Example Writer"));
    QFile fixture(QStringLiteral(TESSIVAR_FIXTURES "/links/quatrel-transfer.bplist"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    Pasteboard drag;
    drag.setDataForType(fixture.readAll(), kQuatrelTransferableType);

    const auto entries = import_transferable(journal.context.get(), drag);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2);
    const ManagedObject* first = entries->at(0);
    EXPECT_EQ(text(first, "win_name"), QStringLiteral("Quarterly report"));
    EXPECT_EQ(text(first, "app_name"), QStringLiteral("Record"));
    EXPECT_EQ(text(first, "app_id"), QStringLiteral("org.example.NoSuchApp"));
    EXPECT_EQ(text(first, "url_path"), QStringLiteral("https://example.com/report?id=7"));
    EXPECT_EQ(text(first, "comments"), QStringLiteral("Zwischenstand für März"));
    EXPECT_EQ(text(entries->at(1), "url_path"), QStringLiteral("file://localhost/tmp/second%20item.txt"));

    Pasteboard known;
    known.setDataForType(
        foreignArchive({QVariantMap{{QStringLiteral("title"), QStringLiteral("Draft")},
                                    {QStringLiteral("appid"), QStringLiteral("org.example.Writer")}}}),
        kQuatrelTransferableType);
    const auto named = import_transferable(journal.context.get(), known);
    ASSERT_TRUE(named);
    EXPECT_EQ(text(named->first(), "app_name"), QStringLiteral("Example Writer"));

    Pasteboard empty;
    empty.setDataForType(foreignArchive({}), kQuatrelTransferableType);
    EXPECT_FALSE(import_transferable(journal.context.get(), empty));
    EXPECT_FALSE(import_transferable(journal.context.get(), Pasteboard()));
}

TEST(PasteboardEntries, ExportedEntriesImportIntoAnotherJournalWithTheirImages)
{
    TestJournal from;
    TestJournal to;
    EntryList entries;
    const QStringList recids{QStringLiteral("11111111-2222-3333-4444-555555555555"),
                             QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE")};
    for (int i = 0; i < 2; ++i) {
        JournalEntry* e = from.entry(recids[i]);
        e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Entry %1").arg(i));
        e->setValueForKey(QStringLiteral("app_id"), QStringLiteral("org.example.NoSuchApp"));
        e->setValueForKey(QStringLiteral("comments"), QStringLiteral("comment %1").arg(i));
        e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("https://example.com/%1").arg(i));
        // The screenshot of one, the imported thumbnail of the other.
        ASSERT_TRUE(writeImage(QString(e->journalSupportPathImages() + QLatin1Char('/') + recids[i] +
                                       (i ? QStringLiteral(".png") : QStringLiteral(".jpg")))));
        ASSERT_FALSE(e->journalImageURL().isEmpty());
        entries << e;
    }

    Pasteboard drag;
    drag.setStringForType(QStringLiteral("kept"), platform::PasteboardType::String);
    export_transferable(entries, drag);
    EXPECT_EQ(drag.stringForType(platform::PasteboardType::String), QStringLiteral("kept"));
    const auto copy = transferred(drag.mimeData());

    const auto imported = import_transferable(to.context.get(), Pasteboard(copy.get()));
    ASSERT_TRUE(imported);
    ASSERT_EQ(imported->size(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* original = qobject_cast<JournalEntry*>(entries[i]);
        auto* e = qobject_cast<JournalEntry*>(imported->at(i));
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->recid(), original->recid());
        EXPECT_EQ(e->winName(), original->winName());
        EXPECT_EQ(e->resolvedURL(), original->resolvedURL());
        EXPECT_EQ(text(e, "comments"), text(original, "comments"));
        EXPECT_EQ(text(e, "app_id"), text(original, "app_id"));
        const QUrl image = e->journalImageURL();
        ASSERT_FALSE(image.isEmpty()) << i;
        EXPECT_TRUE(image.toLocalFile().startsWith(to.support()));
        QFile copied(image.toLocalFile());
        QFile source(original->journalImageURL().toLocalFile());
        ASSERT_TRUE(copied.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
        EXPECT_EQ(copied.readAll(), source.readAll());
    }
}

TEST(PasteboardEntries, OnlyLocalReadableImageFilesOfSaneSizeAreThumbnails)
{
    TestJournal journal;
    const QString image = journal.path(QStringLiteral("thumb.png"));
    ASSERT_TRUE(writeImage(image));
    const QString notImage = journal.path(QStringLiteral("notes.png"));
    ASSERT_TRUE(writeFile(notImage, "plain text, not an image"));
    const QString huge = journal.path(QStringLiteral("huge.png"));
    {
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray png = file.readAll();
        QFile out(huge);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(png);
        ASSERT_TRUE(out.resize(detail::kMaxThumbnailBytes + 1));
    }
    const QString viaLink = journal.path(QStringLiteral("link.png"));
    ASSERT_TRUE(QFile::link(image, viaLink));
    const QString toDevice = journal.path(QStringLiteral("device.png"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), toDevice));

    struct Case
    {
        QString url;
        QString path;
    };
    const Case cases[] = {
        {fileURLTextForPath(image), image},
        {QUrl::fromLocalFile(image).toString(), image},
        {fileURLTextForPath(viaLink), image},
        {fileURLTextForPath(notImage), QString()},
        {fileURLTextForPath(huge), QString()},
        {fileURLTextForPath(toDevice), QString()},
        {fileURLTextForPath(journal.path(QStringLiteral("missing.png"))), QString()},
        {fileURLTextForPath(journal.path(QString())), QString()},
        {QString(QStringLiteral("file://otherhost") + image), QString()},
        {QStringLiteral("https://example.com/thumb.png"), QString()},
        {image, QString()},
        {QString(), QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::importableThumbnailPath(c.url), c.path) << c.url.toStdString();

    // An imported entry whose thumbnail is no image stays without one.
    Pasteboard drag;
    drag.setDataForType(
        foreignArchive({QVariantMap{{QStringLiteral("title"), QStringLiteral("T")},
                                    {QStringLiteral("thumbnail"), fileURLTextForPath(notImage)}}}),
        kQuatrelTransferableType);
    const auto entries = import_transferable(journal.context.get(), drag);
    ASSERT_TRUE(entries);
    EXPECT_TRUE(qobject_cast<JournalEntry*>(entries->first())->journalImageURL().isEmpty());
}

TEST(PasteboardEntries, PromisedFilesAreWrittenUnderTheirBaseNamesIntoScraps)
{
    TestJournal journal;
    const QString scraps = QString(journal.support() + QStringLiteral("/Scraps"));
    ASSERT_TRUE(writeFile(QString(scraps + QStringLiteral("/photo.png")), "already there"));

    const QList<PromisedFile> files{{QStringLiteral("../../../etc/evil.txt"), "evil"},
                                    {QStringLiteral("photo.png"), "new photo"},
                                    {QStringLiteral("dir\\win.txt"), "win"},
                                    {QStringLiteral(".."), "dots"},
                                    {QStringLiteral("   "), "blank"}};
    const auto entries = savePromissedFiles(journal.context.get(), files);
    ASSERT_TRUE(entries);
    QStringList titles;
    for (const ManagedObject* e : *entries) {
        titles << text(e, "win_name");
        EXPECT_EQ(text(e, "app_name"), QStringLiteral("Record"));
        EXPECT_TRUE(text(e, "url_path").startsWith(QStringLiteral("./Scraps/")));
    }
    EXPECT_EQ(titles, (QStringList{QStringLiteral("evil.txt"), QStringLiteral("photo.png"),
                                   QStringLiteral("win.txt")}));
    QFile evil(QString(scraps + QStringLiteral("/evil.txt")));
    ASSERT_TRUE(evil.open(QIODevice::ReadOnly));
    EXPECT_EQ(evil.readAll(), "evil");
    QFile old(QString(scraps + QStringLiteral("/photo.png")));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "already there");
    EXPECT_EQ(QDir(scraps).entryList(QDir::Files).size(), 4);

    TestJournal noSupport(false);
    EXPECT_FALSE(savePromissedFiles(noSupport.context.get(), files));
}

TEST(PasteboardEntries, ADropCarriesPromisedFilesOnlyAsFileDataWithAName)
{
    TestJournal journal;
    QMimeData named;
    named.setData(QStringLiteral("application/x-moz-file-promise-dest-filename"), "cat.png");
    named.setData(QStringLiteral("image/png"), "png bytes");
    QMimeData nameOnly;
    nameOnly.setData(QStringLiteral("application/x-moz-file-promise-dest-filename"), "cat.png");
    QMimeData dataOnly;
    dataOnly.setData(QStringLiteral("application/octet-stream"), "bytes");

    const auto files = promisedFilesOfDrop(Pasteboard(&named));
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files.first().name, QStringLiteral("cat.png"));
    EXPECT_EQ(files.first().data, "png bytes");
    const auto entries = savePromissedFiles(journal.context.get(), Pasteboard(&named));
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 1);

    for (const QMimeData* data : {&nameOnly, &dataOnly}) {
        const auto none = savePromissedFiles(journal.context.get(), Pasteboard(data));
        ASSERT_TRUE(none);
        EXPECT_TRUE(none->isEmpty());
    }
}

TEST(PasteboardEntries, APromisedFileThatCannotBeWrittenMakesNoEntry)
{
    TestJournal journal;
    std::optional<EntryList> entries;
    {
        tessivar::test::FileSizeLimit limit(16);
        entries = savePromissedFiles(journal.context.get(),
                                     QList<PromisedFile>{{QStringLiteral("big.bin"), QByteArray(4096, 'b')}});
    }
    ASSERT_TRUE(entries);
    EXPECT_TRUE(entries->isEmpty());
}
