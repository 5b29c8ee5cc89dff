#include "platform/metadata/MetadataIndex.h"
#include "platform/metadata/MetadataQuery.h"
#include "platform/events/NotificationCenter.h"
#include "platform/plist/PropertyList.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace platform;

namespace {

struct Fixture
{
    QTemporaryDir tmp;
    QString records = tmp.filePath(QStringLiteral("Metadata/store-1/JournalEntry/_records"));
    QString links = tmp.filePath(QStringLiteral("Links"));
    QString support = tmp.filePath(QStringLiteral("Support"));
    QString coreData = tmp.filePath(QStringLiteral("CoreData"));

    Fixture()
    {
        QDir().mkpath(records);
        QDir().mkpath(links);
        QDir().mkpath(support + QStringLiteral("/Work"));
        // The records are reached through a link to their real folder.
        QFile::link(tmp.filePath(QStringLiteral("Metadata")), coreData);
    }
    MetadataScopes scopes() const
    {
        MetadataScopes s;
        s.indexFile = tmp.filePath(QStringLiteral("Caches/index.sqlite"));
        s.recordRoots = {coreData};
        s.linkFolders = {links};
        s.journalRoots = {support};
        return s;
    }
    QString write(const QString& path, const QVariantMap& map) const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(plist::toData(map));
        return path;
    }
    QString record(int pk, const QString& title, const QString& url = QString()) const
    {
        return write(records + QStringLiteral("/%1.tessievent").arg(pk),
                     {{QStringLiteral("win_name"), title}, {QStringLiteral("url_path"), url},
                      {QStringLiteral("_store_path"), QStringLiteral("/secret/hidden.tessivar")}});
    }
};

QStringList names(const QList<QVariantMap>& items)
{
    QStringList out;
    for (const QVariantMap& m : items)
        out << m.value(QStringLiteral("kMDItemFSName")).toString();
    return out;
}

QList<QVariantMap> find(MetadataIndex& index, const QString& format, const QStringList& scopes = {})
{
    return index.query(Predicate::fromFormat(format), scopes);
}

} // namespace

TEST(MetadataIndex, FindsRecordsLinksAndJournalsByTheirText)
{
    Fixture fx;
    fx.record(1, QStringLiteral("Résumé draft"), QStringLiteral("/home/u/cv.odt"));
    fx.record(2, QStringLiteral("Shopping list"));
    fx.write(fx.links + QStringLiteral("/ABC.vovuzorad"),
             {{QStringLiteral("url_path"), QStringLiteral("https://example.org/page")},
              {QStringLiteral("win_name"), QStringLiteral("Example")}});
    QFile j(fx.support + QStringLiteral("/Work/Work.tessivar"));
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.close();

    MetadataIndex index;
    index.setScopes(fx.scopes());
    ASSERT_EQ(index.count(), 4);

    // Words in order, case and diacritics ignored; the private keys are not text.
    EXPECT_EQ(names(find(index, QStringLiteral("kMDItemTextContent == 'resume'"))), QStringList{QStringLiteral("1.tessievent")});
    EXPECT_EQ(names(find(index, QStringLiteral("kMDItemTextContent == 'RESUME DRAFT'"))),
              QStringList{QStringLiteral("1.tessievent")});
    EXPECT_TRUE(find(index, QStringLiteral("kMDItemTextContent == 'draft resume'")).isEmpty());
    EXPECT_TRUE(find(index, QStringLiteral("kMDItemTextContent == 'secret'")).isEmpty());
    EXPECT_EQ(names(find(index, QStringLiteral("kMDItemTextContent == 'https://example.org/page'"))),
              QStringList{QStringLiteral("ABC.vovuzorad")});
    const auto journals = find(index, QStringLiteral("kMDItemTextContent == 'work'"));
    ASSERT_EQ(journals.size(), 1);
    EXPECT_EQ(journals[0].value(QStringLiteral("kMDItemContentType")).toString(), MetadataIndex::journalType);
    EXPECT_EQ(journals[0].value(QStringLiteral("kMDItemDisplayName")).toString(), QStringLiteral("Work"));

    const auto record = find(index, QStringLiteral("kMDItemTextContent == 'shopping'"));
    ASSERT_EQ(record.size(), 1);
    EXPECT_EQ(record[0].value(QStringLiteral("kMDItemDisplayName")).toString(), QStringLiteral("Shopping list"));
    EXPECT_EQ(record[0].value(QStringLiteral("kMDItemContentType")).toString(), MetadataIndex::eventType);
    // One path, whichever road led to the record.
    EXPECT_EQ(record[0].value(QStringLiteral("kMDItemPath")).toString(),
              QDir(fx.records).canonicalPath() + QStringLiteral("/2.tessievent"));

    // Other keys use the predicate's own comparisons; scopes keep items below the folders given.
    EXPECT_EQ(find(index, QStringLiteral("kMDItemContentType == 'com.pelvaro.tessivar.event'")).size(), 2);
    EXPECT_EQ(find(index, QStringLiteral("TRUEPREDICATE"), {fx.coreData}).size(), 2);
    EXPECT_EQ(find(index, QStringLiteral("TRUEPREDICATE"), {fx.tmp.filePath(QStringLiteral("Metadata"))}).size(), 2);
    EXPECT_EQ(find(index, QStringLiteral("TRUEPREDICATE"), {fx.links}).size(), 1);

    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(fx.scopes().indexFile).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The word index narrows which items are looked at; the answer is still the whole predicate's.
TEST(MetadataIndex, CompoundQueriesOverWordsAnswerAsTheWholePredicate)
{
    Fixture fx;
    // Items come in path order: the links folder sorts first here.
    fx.record(1, QStringLiteral("budget plan 2026"));
    fx.record(2, QStringLiteral("budget draft"));
    fx.record(3, QStringLiteral("plan only"));
    fx.record(4, QStringLiteral("budget, notes"));
    fx.write(fx.links + QStringLiteral("/L.vovuzorad"), {{QStringLiteral("win_name"), QStringLiteral("budget draft")}});
    MetadataIndex index;
    index.setScopes(fx.scopes());
    const QString events = QStringLiteral("kMDItemContentType == 'com.pelvaro.tessivar.event'");
    const struct
    {
        QString format;
        QStringList names;
    } cases[] = {
        {QStringLiteral("kMDItemTextContent == 'budget' && kMDItemTextContent ==[c] 'PLAN'"), {QStringLiteral("1.tessievent")}},
        {QStringLiteral("kMDItemTextContent == 'budget plan' && kMDItemTextContent == '2026'"), {QStringLiteral("1.tessievent")}},
        {QStringLiteral("kMDItemTextContent == 'plan budget' && kMDItemTextContent == '2026'"), {}},
        {QStringLiteral("kMDItemTextContent == 'budget' && kMDItemTextContent == 'plan' && kMDItemFSName == '3.tessievent'"), {}},
        {u'(' + events + QStringLiteral(") && kMDItemTextContent == 'budget' && kMDItemTextContent == 'draft'"),
         {QStringLiteral("2.tessievent")}},
        {QStringLiteral("kMDItemTextContent == 'budget' && kMDItemTextContent == 'draft'"),
         {QStringLiteral("L.vovuzorad"), QStringLiteral("2.tessievent")}},
        {QStringLiteral("kMDItemTextContent == 'draft' || kMDItemTextContent == 'only'"),
         {QStringLiteral("L.vovuzorad"), QStringLiteral("2.tessievent"), QStringLiteral("3.tessievent")}},
        {events + QStringLiteral(" && kMDItemTextContent == 'budget' && kMDItemTextContent != 'plan'"),
         {QStringLiteral("2.tessievent"), QStringLiteral("4.tessievent")}},
        {events + QStringLiteral(" && kMDItemTextContent == 'budget' && !(kMDItemTextContent == 'draft')"),
         {QStringLiteral("1.tessievent"), QStringLiteral("4.tessievent")}},
        // A phrase without a word is looked for as text.
        {QStringLiteral("kMDItemTextContent == 'budget' && kMDItemTextContent == ','"), {QStringLiteral("4.tessievent")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.format));
        EXPECT_EQ(names(find(index, c.format)), c.names);
    }
}

TEST(MetadataIndex, FollowsFilesAcrossStartsAndRebuildsADamagedIndex)
{
    Fixture fx;
    const QString gone = fx.record(1, QStringLiteral("alpha"));
    fx.record(2, QStringLiteral("beta"));
    {
        MetadataIndex index;
        index.setScopes(fx.scopes());
        ASSERT_EQ(index.count(), 2);
    }
    // Removed and changed while the program was not running.
    QFile::remove(gone);
    QTest::qWait(5);
    fx.record(2, QStringLiteral("gamma and more text"));
    {
        MetadataIndex index;
        index.setScopes(fx.scopes());
        EXPECT_EQ(index.count(), 1);
        EXPECT_TRUE(find(index, QStringLiteral("kMDItemTextContent == 'alpha'")).isEmpty());
        EXPECT_EQ(find(index, QStringLiteral("kMDItemTextContent == 'gamma'")).size(), 1);
    }
    QFile f(fx.scopes().indexFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(4096, '\x5a'));
    f.close();
    MetadataIndex index;
    index.setScopes(fx.scopes());
    EXPECT_EQ(find(index, QStringLiteral("kMDItemTextContent == 'gamma'")).size(), 1);

    // Too large to read, and not a property list: left out.
    QFile big(fx.records + QStringLiteral("/9.tessievent"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(MetadataIndex::kMaxFileSize + 1, ' '));
    big.close();
    QFile bad(fx.records + QStringLiteral("/8.tessievent"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a plist");
    bad.close();
    index.refresh();
    EXPECT_EQ(index.count(), 1);
}

TEST(MetadataIndex, LiveQueryFollowsNewAndRemovedRecords)
{
    Fixture fx;
    MetadataIndex index;
    index.setScopes(fx.scopes());
    MetadataQuery query(&index);
    int finished = 0, updates = 0;
    NotificationCenter::defaultCenter().addObserver(&query, MetadataQuery::didFinishGatheringNotification, &query,
                                                    [&](const Notification&) { ++finished; });
    NotificationCenter::defaultCenter().addObserver(&query, MetadataQuery::didUpdateNotification, &query,
                                                    [&](const Notification&) { ++updates; });
    EXPECT_FALSE(query.startQuery());
    query.setPredicate(Predicate::fromFormat(QStringLiteral("kMDItemTextContent == 'meeting'")));
    ASSERT_TRUE(query.startQuery());
    EXPECT_TRUE(query.isGathering());
    QTRY_COMPARE(finished, 1);
    EXPECT_TRUE(query.results().isEmpty());

    // A record folder that appears later is found and watched.
    QDir().mkpath(fx.records + QStringLiteral("/../../../store-2/JournalEntry/_records"));
    QTest::qWait(300);
    const QString path = fx.write(fx.tmp.filePath(QStringLiteral("Metadata/store-2/JournalEntry/_records/5.tessievent")),
                                  {{QStringLiteral("win_name"), QStringLiteral("Team meeting")}});
    QTRY_COMPARE_WITH_TIMEOUT(query.results().size(), 1, 3000);
    EXPECT_GE(updates, 1);
    QFile::remove(path);
    QTRY_VERIFY_WITH_TIMEOUT(query.results().isEmpty(), 3000);

    query.stopQuery();
    const int before = updates;
    fx.record(6, QStringLiteral("meeting again"));
    QTest::qWait(500);
    EXPECT_EQ(updates, before);
}

TEST(MetadataIndex, FirstBuildInTheBackgroundAnswersQueriesWhenDone)
{
    Fixture fx;
    for (int i = 0; i < 50; ++i)
        fx.record(i, QStringLiteral("entry %1 background").arg(i));
    MetadataIndex index;
    index.setScopes(fx.scopes(), MetadataIndex::FirstBuild::InBackground);
    MetadataQuery query(&index);
    query.setPredicate(Predicate::fromFormat(QStringLiteral("kMDItemTextContent == 'background'")));
    int finished = 0;
    NotificationCenter::defaultCenter().addObserver(&query, MetadataQuery::didFinishGatheringNotification, &query,
                                                    [&](const Notification&) { ++finished; });
    ASSERT_TRUE(query.startQuery());
    QTRY_COMPARE(finished, 1);
    EXPECT_TRUE(index.isReady());
    EXPECT_EQ(query.results().size(), 50);
}
