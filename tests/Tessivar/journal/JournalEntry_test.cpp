// Journal entries: the url_path forms and what the setter keeps and sends, the derived keys, the
// image look-up order, and the support files on deletion and migration.
#include "JournalTesting.h"

#include "Stroven/foundation/GlobalEnv.h"
#include "Stroven/foundation/NSString_ext.h"
#include "Stroven/foundation/myevents.h"
#include "Stroven/foundation/myfileinfo.h"
#include "Stroven/foundation/mymacros.h"
#include "Tessivar/journal/JournalHooks.h"
#include "Tessivar/journal/RecordingRules.h"
#include "platform/files/XdgTrash.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace tessivar;
using tessivar::test::TestJournal;
using tessivar::test::writeFile;
using tessivar::test::writeImage;

namespace {

const QString kRecid = QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B");

class SyncListener : public QObject
{
    Q_OBJECT
public:
    int count = 0;
    SyncListener() { stroven::bind_event(nullptr, QStringLiteral("SYNC_INDEX"), this, "sync"); }
    Q_INVOKABLE void sync() { ++count; }
};

// Lets the event loop run its pending zero-delay calls.
void runPass()
{
    QTest::qWait(20);
}

QString url(const QString& path)
{
    return fileURLTextForPath(path);
}

QString str(const QVariant& v)
{
    return v.isValid() ? v.toString() : QStringLiteral("<nil>");
}

} // namespace

TEST(JournalEntry, UrlPathSetterStoresTheTextFormsAndKeepsFileFacts)
{
    TestJournal journal;
    const QString support = journal.support();
    const QString encodedSupport = stroven::NSString_ext::URLEncodedString(support);
    const struct
    {
        QString input;
        QString stored;
        QString fileExt; // "<old>" when the old value stays
        bool sync;
    } cases[] = {
        {QStringLiteral("file:///Users/a/b.txt/"), QStringLiteral("file://localhost/Users/a/b.txt"),
         QStringLiteral("txt"), true},
        {QStringLiteral("file://localhost/x/y.PDF"), QStringLiteral("file://localhost/x/y.PDF"),
         QStringLiteral("PDF"), true},
        {QStringLiteral("file://localhost/x/folder"), QStringLiteral("file://localhost/x/folder"),
         QStringLiteral(""), true},
        {url(support + QStringLiteral("/Notes/Idea.tessinoted")), QStringLiteral("./Notes/Idea.tessinoted"),
         QStringLiteral("tessinoted"), true},
        {QStringLiteral("file://") + support + QStringLiteral("/Images/a.jpg"),
         QStringLiteral("./Images/a.jpg"), QStringLiteral("jpg"), true},
        {QStringLiteral("./Notes/"), QStringLiteral("./Notes"), QStringLiteral(""), true},
        {QStringLiteral("https://example.com/a/"), QStringLiteral("https://example.com/a/"),
         QStringLiteral("<old>"), false},
        {QStringLiteral("message://%3c1@x%3e"), QStringLiteral("message://%3c1@x%3e"),
         QStringLiteral("<old>"), false},
    };
    SyncListener listener;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        JournalEntry* e = journal.entry();
        e->setValueForKey(QStringLiteral("file_ext"), QStringLiteral("old"));
        listener.count = 0;
        e->setValueForKey(QStringLiteral("url_path"), c.input);
        EXPECT_EQ(str(e->valueForKey(QStringLiteral("url_path"))), c.stored);
        EXPECT_EQ(listener.count, 0); // never inside the setter
        runPass();
        EXPECT_EQ(listener.count, c.sync ? 1 : 0);
        EXPECT_EQ(e->valueForKey(QStringLiteral("file_ext")).toString(),
                  c.fileExt == QStringLiteral("<old>") ? QStringLiteral("old") : c.fileExt);
        const QString resolved = e->resolvedURL();
        const QString kind = stroven::file_kind(resolved);
        EXPECT_EQ(str(e->valueForKey(QStringLiteral("file_kind"))),
                  kind.isNull() ? QStringLiteral("<nil>") : kind);
        if (c.stored.startsWith(QStringLiteral("./")))
            EXPECT_EQ(resolved,
                      QString(QStringLiteral("file://localhost") + encodedSupport + u'/' + c.stored.mid(2)));
        else
            EXPECT_EQ(resolved, c.stored);
    }
    JournalEntry* web = journal.entry();
    web->setValueForKey(QStringLiteral("url_path"), QStringLiteral("http://example.com/"));
    EXPECT_EQ(web->valueForKey(QStringLiteral("file_kind")).toString(), QStringLiteral("Web Site"));
    web->setValueForKey(QStringLiteral("url_path"), QVariant());
    EXPECT_FALSE(web->valueForKey(QStringLiteral("url_path")).isValid());
    EXPECT_FALSE(web->valueForKey(QStringLiteral("file_kind")).isValid());
}

TEST(JournalEntry, SupportFolderWithReservedCharactersRoundTrips)
{
    TestJournal journal(false);
    const QString support = journal.path(QStringLiteral("My Journal?a=1&b+c"));
    journal.context->setUserInfoValue(kJournalSupportKey, support);
    JournalEntry* e = journal.entry();
    e->setValueForKey(QStringLiteral("url_path"),
                      QUrl::fromLocalFile(support + QStringLiteral("/Notes/n.tessinoted")));
    EXPECT_EQ(e->urlPath(), QStringLiteral("./Notes/n.tessinoted"));
    const QString resolved = e->resolvedURL();
    EXPECT_FALSE(resolved.contains(u'?') || resolved.contains(u'=') || resolved.contains(u'&') ||
                 resolved.contains(u'+') || resolved.contains(u' '));
    EXPECT_EQ(pathForFileURLText(resolved), support + QStringLiteral("/Notes/n.tessinoted"));
}

TEST(JournalEntry, WithoutSupportFolderPathsStayAbsoluteAndNoImageIsFound)
{
    TestJournal journal(false);
    JournalEntry* e = journal.entry(kRecid);
    e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file:///a/b.txt"));
    EXPECT_EQ(e->urlPath(), QStringLiteral("file://localhost/a/b.txt"));
    EXPECT_TRUE(e->journalSupportPathImages().isNull());
    EXPECT_FALSE(e->valueForKey(QStringLiteral("journalImageURL")).isValid());
    EXPECT_TRUE(e->journalSupportPath(QStringLiteral("Notes")).isNull());
}

TEST(JournalEntry, SyncIndexIsSentOncePerJournalAndPass)
{
    TestJournal a, b;
    SyncListener listener;
    for (int i = 0; i < 10000; ++i) {
        JournalEntry* e = a.entry(QString());
        e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file:///data/file%1.txt").arg(i));
    }
    for (int i = 0; i < 3; ++i)
        b.entry(QString())->setValueForKey(QStringLiteral("url_path"),
                                           QStringLiteral("file:///b%1.txt").arg(i));
    EXPECT_EQ(listener.count, 0);
    runPass();
    EXPECT_EQ(listener.count, 2);
    runPass();
    EXPECT_EQ(listener.count, 2);
    // A later change asks again.
    a.entry(QString())->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file:///late.txt"));
    runPass();
    EXPECT_EQ(listener.count, 3);
}

TEST(JournalEntry, SyncIndexComesFromTheJournalEventSender)
{
    QObject delegate;
    setJournalEventSender(&delegate);
    SyncListener fromDelegate;
    stroven::unbind_event(nullptr, QStringLiteral("SYNC_INDEX"), &fromDelegate);
    stroven::bind_event(&delegate, QStringLiteral("SYNC_INDEX"), &fromDelegate, "sync");
    TestJournal journal;
    journal.entry()->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file:///x.txt"));
    runPass();
    EXPECT_EQ(fromDelegate.count, 1);
    setJournalEventSender(nullptr);
}

TEST(JournalEntry, DurationAndDependentKeys)
{
    TestJournal journal;
    const QDateTime start = QDateTime::fromMSecsSinceEpoch(1714573800000LL, Qt::UTC);
    const struct
    {
        QVariant end;
        qint64 duration;
    } cases[] = {
        {start, 6000},
        {start.addMSecs(2900), 2000},
        {start.addMSecs(61500), 61000},
        {start.addSecs(-5), 6000},
        {QVariant(), 6000},
    };
    for (const auto& c : cases) {
        JournalEntry* e = journal.entry();
        e->setValueForKey(QStringLiteral("start_date"), start);
        QSignalSpy spy(e, &platform::ManagedObject::keyChanged);
        e->setValueForKey(QStringLiteral("end_date"), c.end);
        EXPECT_EQ(e->valueForKey(QStringLiteral("duration")).toLongLong(), c.duration);
        QStringList keys;
        for (const auto& args : spy)
            keys << args.first().toString();
        EXPECT_TRUE(keys.contains(QStringLiteral("duration"))) << keys.join(u',').toStdString();
    }
    JournalEntry* e = journal.entry();
    QSignalSpy spy(e, &platform::ManagedObject::keyChanged);
    e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Title"));
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy.at(0).first().toString(), QStringLiteral("win_name"));
    EXPECT_EQ(spy.at(1).first().toString(), QStringLiteral("niceTitle"));
}

TEST(JournalEntry, DerivedTitles)
{
    TestJournal journal;
    const QString scrap = url(stroven::GlobalEnv::value(QStringLiteral("APP_SUPPORT")).toString() +
                              QStringLiteral("/Scraps/clip.txt"));
    const struct
    {
        QString urlPath;
        QString winName;
        QString comments;
        QString shortPath, nicePath, niceTitle2, niceTitle, commentOrShortPath;
    } cases[] = {
        {QStringLiteral("http://host:8080/a/b"),
         QStringLiteral("W"),
         {},
         QStringLiteral("b"),
         QStringLiteral("http://host:8080/a/b"),
         QStringLiteral("host/a/b"),
         QStringLiteral("W"),
         QStringLiteral("W")},
        {QStringLiteral("http://host/a/b"),
         QString(),
         {},
         QStringLiteral("host/a/b"),
         QStringLiteral("host/a/b"),
         QStringLiteral("host/a/b"),
         QStringLiteral("host/a/b"),
         QStringLiteral("<nil>")},
        {QStringLiteral("http://host:80/a"),
         QStringLiteral("W"),
         {},
         QStringLiteral("host/a"),
         QStringLiteral("host/a"),
         QStringLiteral("host/a"),
         QStringLiteral("W"),
         QStringLiteral("W")},
        {QStringLiteral("https://host/a/b"), QStringLiteral("W"), QStringLiteral("  "), QStringLiteral("b"),
         QStringLiteral("https://host/a/b"), QStringLiteral("host/a/b"), QStringLiteral("W"),
         QStringLiteral("W")},
        {QStringLiteral("file:///x/My%20File.txt"),
         QString(),
         {},
         QStringLiteral("My File.txt"),
         QStringLiteral("/x/My File.txt"),
         QStringLiteral("/x/My File.txt"),
         QStringLiteral("/x/My File.txt"),
         QStringLiteral("My File.txt")},
        {QStringLiteral("file:///x/a.txt"), QStringLiteral("T"), QStringLiteral("said"),
         QStringLiteral("a.txt"), QStringLiteral("/x/a.txt"), QStringLiteral("/x/a.txt"), QStringLiteral("T"),
         QStringLiteral("said")},
        {url(journal.support() + QStringLiteral("/Notes/Idea.tessinoted")),
         QStringLiteral("Idea"),
         {},
         QStringLiteral("Idea.tessinoted"),
         journal.support() + QStringLiteral("/Notes/Idea.tessinoted"),
         journal.support() + QStringLiteral("/Notes/Idea.tessinoted"),
         QStringLiteral("Idea"),
         QStringLiteral("Idea")},
        {scrap,
         QStringLiteral("Clip"),
         {},
         QStringLiteral("clip.txt"),
         pathForFileURLText(scrap),
         pathForFileURLText(scrap),
         QStringLiteral("Clip"),
         QStringLiteral("Clip")},
        {QStringLiteral("message:abc"),
         QStringLiteral("Mail"),
         {},
         QStringLiteral("message:abc"),
         QStringLiteral("message:abc"),
         QStringLiteral("Mail"),
         QStringLiteral("Mail"),
         QStringLiteral("Mail")},
        {QStringLiteral("/lead"),
         QStringLiteral("W"),
         {},
         QStringLiteral("/lead"),
         QStringLiteral("/lead"),
         QStringLiteral("W"),
         QStringLiteral("W"),
         QStringLiteral("W")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urlPath.toStdString());
        JournalEntry* e = journal.entry();
        e->setValueForKey(QStringLiteral("url_path"), c.urlPath);
        if (!c.winName.isNull())
            e->setValueForKey(QStringLiteral("win_name"), c.winName);
        if (!c.comments.isNull())
            e->setValueForKey(QStringLiteral("comments"), c.comments);
        EXPECT_EQ(str(e->valueForKey(QStringLiteral("shortPath"))), c.shortPath);
        EXPECT_EQ(str(e->valueForKey(QStringLiteral("nicePath"))), c.nicePath);
        EXPECT_EQ(str(e->valueForKey(QStringLiteral("niceTitle2"))), c.niceTitle2);
        EXPECT_EQ(str(e->valueForKey(QStringLiteral("niceTitle"))), c.niceTitle);
        EXPECT_EQ(str(e->valueForKey(QStringLiteral("commentOrShortPath"))), c.commentOrShortPath);
    }

    JournalEntry* e = journal.entry();
    e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file:///x/a.txt"));
    e->setValueForKey(QStringLiteral("win_name"), QStringLiteral("T"));
    EXPECT_FALSE(e->valueForKey(QStringLiteral("typeSymbol")).isValid());
    e->setValueForKey(QStringLiteral("type"), JournalEntry::kHandMadeType);
    EXPECT_EQ(e->valueForKey(QStringLiteral("typeSymbol")).toString(), QStringLiteral("\u25CF"));
    EXPECT_FALSE(e->valueForKey(QStringLiteral("children")).isValid());
    EXPECT_EQ(e->multiLineTitle().toPlainText(), QStringLiteral("T\na.txt"));
    setCurrentTableRowHeightProvider([] { return 17.0; });
    EXPECT_EQ(e->valueForKey(QStringLiteral("detailedTitle")).toString(), QStringLiteral("T"));
    setCurrentTableRowHeightProvider([] { return 34.0; });
    EXPECT_EQ(e->valueForKey(QStringLiteral("detailedTitle")).value<QTextDocumentFragment>().toPlainText(),
              QStringLiteral("T\na.txt"));
    setCurrentTableRowHeightProvider(nullptr);
}

TEST(JournalEntry, ImagesAreFoundInOrderAndOnlyForRecordIds)
{
    TestJournal journal;
    JournalEntry* e = journal.entry(kRecid);
    e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("https://example.com/page"));
    const QString folder = journal.support() + QStringLiteral("/Images/") + stroven::mk_partition_key(kRecid);
    EXPECT_EQ(e->valueForKey(QStringLiteral("JOURNAL_SUPPORT_PATH_IMAGES")).toString(), folder);
    EXPECT_FALSE(e->valueForKey(QStringLiteral("journalImageURL")).isValid());

    const QString png = folder + u'/' + kRecid + QStringLiteral(".png");
    const QString jpg = folder + u'/' + kRecid + QStringLiteral(".jpg");
    const QString mine = folder + u'/' + kRecid + QStringLiteral("_mine.png");
    ASSERT_TRUE(writeImage(png, Qt::blue));
    EXPECT_EQ(e->journalImageURL(), QUrl::fromLocalFile(png));
    ASSERT_TRUE(writeImage(jpg, Qt::green));
    EXPECT_EQ(e->journalImageURL(), QUrl::fromLocalFile(jpg));
    ASSERT_TRUE(writeImage(mine, Qt::red));
    EXPECT_EQ(e->journalImageURL(), QUrl::fromLocalFile(mine));
    EXPECT_EQ(e->journalImage().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(e->previewItemURL(), QUrl::fromLocalFile(mine)); // not a file entry: the image
    // A "_mine" file that does not load: the image comes from the next file, the URL stays.
    ASSERT_TRUE(writeFile(mine, "not an image"));
    EXPECT_EQ(e->journalImageURL(), QUrl::fromLocalFile(mine));
    EXPECT_GT(e->journalImage().pixelColor(1, 1).green(), 200);

    // Deleting deletes only the first image found.
    journal.context->deleteObject(e);
    EXPECT_FALSE(QFile::exists(mine));
    EXPECT_TRUE(QFile::exists(jpg));
    EXPECT_TRUE(QFile::exists(png));

    // Ids that are no UUID name no file; a lower-case UUID does.
    for (const QString& bad : {QStringLiteral("../../etc/passwd"), QStringLiteral("6F1C2A44"),
                               QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5/")}) {
        JournalEntry* other = journal.entry(bad);
        const QString dir = other->journalSupportPathImages();
        ASSERT_TRUE(QDir().mkpath(dir));
        // Without the check, "../.." would reach out of the images folder.
        ASSERT_TRUE(writeImage(dir + u'/' + bad + QStringLiteral(".png")));
        EXPECT_FALSE(other->valueForKey(QStringLiteral("journalImageURL")).isValid()) << bad.toStdString();
    }
    const QString lower = kRecid.toLower();
    JournalEntry* small = journal.entry(lower);
    ASSERT_TRUE(writeImage(small->journalSupportPathImages() + u'/' + lower + QStringLiteral(".jpg")));
    EXPECT_TRUE(small->journalImageURL().isValid());
}

TEST(JournalEntry, ApplicationSupportFolderKeepsImagesUnpartitioned)
{
    TestJournal journal(false);
    const QString appSupport = stroven::GlobalEnv::value(QStringLiteral("APP_SUPPORT")).toString();
    journal.context->setUserInfoValue(kJournalSupportKey, appSupport);
    JournalEntry* e = journal.entry(kRecid);
    EXPECT_EQ(e->journalSupportPathImages(), appSupport + QStringLiteral("/Images"));
    e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("file:///x/a.txt"));
    EXPECT_EQ(e->previewItemURL(), QUrl::fromLocalFile(QStringLiteral("/x/a.txt"))); // a file: itself
}

TEST(JournalEntry, DeletionTrashesOnlyTheJournalsOwnScraps)
{
    TestJournal journal;
    const QString s = journal.support();
    ASSERT_TRUE(writeFile(journal.path(QStringLiteral("outside.txt"))));
    ASSERT_TRUE(QDir().mkpath(s + QStringLiteral("/Scraps")));
    ASSERT_TRUE(
        QFile::link(journal.path(QStringLiteral("outside.txt")), s + QStringLiteral("/Scraps/link.txt")));
    const struct
    {
        QString file;    // made, then named by the entry
        QString urlPath; // how the entry names it
        bool trashed;
    } cases[] = {
        {s + QStringLiteral("/Scraps/a.txt"), QStringLiteral("./Scraps/a.txt"), true},
        {s + QStringLiteral("/Scraps/sub/b.txt"), url(s + QStringLiteral("/Scraps/sub/b.txt")), true},
        {s + QStringLiteral("/ScrapsOld/c.txt"), QStringLiteral("./ScrapsOld/c.txt"), false},
        {s + QStringLiteral("/d.txt"), url(s + QStringLiteral("/Scraps/../d.txt")), false},
        {s + QStringLiteral("/Notes/e.txt"), QStringLiteral("./Notes/e.txt"), false},
        {journal.path(QStringLiteral("outside.txt")), QStringLiteral("./Scraps/link.txt"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urlPath.toStdString());
        ASSERT_TRUE(c.file.endsWith(QStringLiteral("outside.txt")) || writeFile(c.file));
        JournalEntry* e = journal.entry();
        e->setValueForKey(QStringLiteral("url_path"), c.urlPath);
        journal.context->deleteObject(e);
        EXPECT_EQ(QFile::exists(c.file), !c.trashed);
        if (c.trashed) {
            EXPECT_TRUE(
                QFile::exists(platform::XdgTrash::home().filesPath() + u'/' + QFileInfo(c.file).fileName()));
        }
    }
    EXPECT_TRUE(QFileInfo(s + QStringLiteral("/Scraps/link.txt")).isSymLink());
}

TEST(JournalEntry, MigrationCopiesScrapsNotesAndImagesAndRepointsOnlyAfterACopy)
{
    TestJournal journal;
    const QString s = journal.support();
    const QString target = journal.path(QStringLiteral("New Journal"));
    ASSERT_TRUE(writeFile(s + QStringLiteral("/Scraps/s.txt"), "scrap"));
    ASSERT_TRUE(writeFile(s + QStringLiteral("/Notes/n.txt"), "note"));
    ASSERT_TRUE(writeFile(s + QStringLiteral("/ScrapsOld/o.txt"), "old"));

    JournalEntry* scrap = journal.entry(kRecid);
    scrap->setValueForKey(QStringLiteral("url_path"), QStringLiteral("./Scraps/s.txt"));
    const QString image = scrap->journalSupportPathImages() + u'/' + kRecid + QStringLiteral(".jpg");
    ASSERT_TRUE(writeImage(image));
    scrap->migrateSupportFilesTo(target);
    EXPECT_EQ(scrap->urlPath(), url(target + QStringLiteral("/Scraps/s.txt")));
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Scraps/s.txt")));
    EXPECT_TRUE(QFile::exists(s + QStringLiteral("/Scraps/s.txt"))); // nothing removed
    EXPECT_TRUE(QFile::exists(target + QStringLiteral("/Images/") + stroven::mk_partition_key(kRecid) + u'/' +
                              kRecid + QStringLiteral(".jpg")));

    JournalEntry* note = journal.entry();
    note->setValueForKey(QStringLiteral("url_path"), QStringLiteral("./Notes/n.txt"));
    note->migrateSupportFilesTo(target);
    EXPECT_EQ(note->urlPath(), url(target + QStringLiteral("/Notes/n.txt")));

    // Only the Scraps folder itself, not a sibling that begins alike.
    JournalEntry* old = journal.entry();
    old->setValueForKey(QStringLiteral("url_path"), QStringLiteral("./ScrapsOld/o.txt"));
    old->migrateSupportFilesTo(target);
    EXPECT_EQ(old->urlPath(), QStringLiteral("./ScrapsOld/o.txt"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/Scraps/o.txt")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("/ScrapsOld")));

    // A copy that fails (something is in the way) leaves url_path where the file still is.
    JournalEntry* again = journal.entry();
    again->setValueForKey(QStringLiteral("url_path"), QStringLiteral("./Scraps/s.txt"));
    again->migrateSupportFilesTo(target);
    EXPECT_EQ(again->urlPath(), QStringLiteral("./Scraps/s.txt"));
}

TEST(JournalEntry, TagsSetterMakesTagItemsAndKeepsTheText)
{
    TestJournal journal;
    JournalEntry* e = journal.entry();
    const QString text = QStringLiteral("a b\tc  a");
    e->setValueForKey(QStringLiteral("tags"), text);
    EXPECT_EQ(e->valueForKey(QStringLiteral("tags")).toString(), text);
    QStringList names;
    const auto tags = journal.context->fetch(QStringLiteral("TagItem"), QStringLiteral("TRUEPREDICATE"));
    for (platform::ManagedObject* tag : *tags)
        names << tag->valueForKey(QStringLiteral("tag_name")).toString();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
}

#include "JournalEntry_test.moc"
