#include "Tessivar/journal/LinkFiles.h"

#include "JournalTesting.h"
#include "Stroven/foundation/NSString_ext_expand.h"
#include "platform/plist/PropertyList.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace tessivar;
using tessivar::test::TestJournal;

namespace {

const QString kRecid = QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F4A5B");

QString linkFile(const QString& recid)
{
    return stroven::NSString_ext::stringByExpandingEnv(QStringLiteral("${APP_SUPPORT}/Links/")) + recid +
           QStringLiteral(".vovuzorad");
}

} // namespace

TEST(LinkFiles, EntryLinkFileHoldsItsKeysAndTheLinkNamesTheRecid)
{
    TestJournal journal;
    JournalEntry* entry = journal.entry(kRecid);
    entry->setValueForKey(QStringLiteral("app_id"), QStringLiteral("org.gnome.TextEditor"));
    entry->setValueForKey(QStringLiteral("app_name"), QStringLiteral("Text Editor"));
    entry->setValueForKey(QStringLiteral("win_name"), QStringLiteral("notes.txt"));
    // Inside the support folder: stored as "./", written out resolved.
    entry->setValueForKey(QStringLiteral("url_path"),
                          QUrl::fromLocalFile(journal.support() + QStringLiteral("/Notes/a b.txt"))
                              .toString(QUrl::FullyEncoded));
    ASSERT_TRUE(entry->urlPath().startsWith(QStringLiteral("./")));

    const auto link = makeVovuzOrad(QVariant::fromValue<QObject*>(entry), QStringLiteral("My notes"),
                                    QStringLiteral("XXX"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->name(), QStringLiteral("My notes"));
    EXPECT_EQ(link->url().scheme(), QStringLiteral("vovuzorad"));
    EXPECT_EQ(link->url().host().compare(kRecid, Qt::CaseInsensitive), 0);

    const QVariantMap plist = platform::plist::read(linkFile(kRecid)).toMap();
    EXPECT_EQ(plist, (QVariantMap{{QStringLiteral("app_id"), QStringLiteral("org.gnome.TextEditor")},
                                  {QStringLiteral("app_name"), QStringLiteral("Text Editor")},
                                  {QStringLiteral("url_path"), entry->resolvedURL()},
                                  {QStringLiteral("win_name"), QStringLiteral("notes.txt")},
                                  {QStringLiteral("recid"), kRecid},
                                  {QStringLiteral("journalid"), QStringLiteral("XXX")}}));
}

TEST(LinkFiles, RecordWithoutResolvedUrlKeepsItsUrlPathAndOnlyKeysWithValues)
{
    const QVariantMap record{{QStringLiteral("recid"), kRecid},
                             {QStringLiteral("url_path"), QStringLiteral("https://example.com/a?b=1")},
                             {QStringLiteral("win_name"), QStringLiteral("Example")},
                             {QStringLiteral("app_name"), QString()}};
    ASSERT_TRUE(makeVovuzOrad(record, QStringLiteral("Example"), std::nullopt));
    EXPECT_EQ(platform::plist::read(linkFile(kRecid)).toMap(),
              (QVariantMap{{QStringLiteral("recid"), kRecid},
                           {QStringLiteral("url_path"), QStringLiteral("https://example.com/a?b=1")},
                           {QStringLiteral("win_name"), QStringLiteral("Example")}}));
}

TEST(LinkFiles, NoLinkForAnIdThatIsNoRecordIdOrAFileThatCannotBeWritten)
{
    tessivar::test::LogCapture log;
    for (const QString& recid :
         {QStringLiteral("../../escape"), QString(), QStringLiteral("6F1C2A44/0B3D")}) {
        EXPECT_FALSE(
            makeVovuzOrad(QVariantMap{{QStringLiteral("recid"), recid}}, QStringLiteral("t"), std::nullopt))
            << recid.toStdString();
    }
    EXPECT_TRUE(QDir(linkFilesFolder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());

    // A folder where the link file belongs: the write fails, is reported, and no link comes back.
    ASSERT_TRUE(QDir().mkpath(linkFile(kRecid)));
    log.clear();
    EXPECT_FALSE(
        makeVovuzOrad(QVariantMap{{QStringLiteral("recid"), kRecid}}, QStringLiteral("t"), std::nullopt));
    EXPECT_TRUE(log.contains(QStringLiteral("cannot write the link file")));

    EXPECT_TRUE(makeTessiFile(QVariantMap{{QStringLiteral("recid"), kRecid}}, QStringLiteral("/dev/full"),
                              std::nullopt)
                    .isNull());
}
