#include "Stroven/services/MYFileQuery.h"

#include "Stroven/SearchEngine/MYFileSearchDelegate.h"
#include "Stroven/services/MYFileItem.h"
#include "Stroven/services/MYFileSearch.h"
#include "platform/metadata/MetadataIndex.h"
#include "platform/metadata/MetadataQuery.h"
#include "platform/plist/PropertyList.h"
#include "support/LogCapture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace stroven;
using tessivar::test::LogCapture;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

const char* kExclusions = " && (kMDItemContentType != 'com.apple.addressbook.person' && kMDItemContentType != "
                          "'com.apple.ical.ics.todo' && kMDItemContentType != 'com.apple.ical.ics.event')"
                          " && (kMDItemContentType != 'com.apple.mail.emlx')";

struct Records
{
    QTemporaryDir tmp;
    QString folder = tmp.filePath(S("records"));
    platform::MetadataIndex index;

    explicit Records(int count, const QString& title = S("common word"))
    {
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i)
            write(i, title + S(" n") + QString::number(i));
        platform::MetadataScopes scopes;
        scopes.indexFile = tmp.filePath(S("index.sqlite"));
        scopes.recordRoots = {folder};
        index.setScopes(scopes);
    }
    QString write(int pk, const QString& title) const
    {
        const QString path = folder + S("/%1.tessievent").arg(pk, 4, 10, QChar(u'0'));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::plist::toData(QVariantMap{{S("win_name"), title}}));
        return path;
    }
};

QStringList paths(const QVariantList& items)
{
    QStringList out;
    for (const QVariant& v : items)
        out << qobject_cast<MYFileItem*>(v.value<QObject*>())->path();
    return out;
}

class Recorder : public QObject, public MYFileQueryDelegate, public MYFileSearchDelegate
{
public:
    QStringList calls;
    QList<QStringList> delivered;
    void fileQueryWillUpdateResults(MYFileQuery*, const QVariantList& old) override
    {
        calls << S("will %1").arg(old.size());
    }
    void fileQueryDidUpdateResults(MYFileQuery*, const QVariantList& now) override
    {
        calls << S("did %1").arg(now.size());
    }
    void fileSearchReturnedResult(QObject*, const QList<MYFoundItem>&) override {}
    void fileSearchReturnedFiles(QObject*, const QList<MYFileItem*>& result) override
    {
        QStringList p;
        for (MYFileItem* i : result)
            p << i->path();
        delivered << p;
    }
};

int countOf(const LogCapture& log, const QString& text)
{
    int n = 0;
    for (const QString& m : log.messages())
        n += m.contains(text);
    return n;
}

} // namespace

TEST(MYFileQuery, CapsTheListAndWrapsTheQuery)
{
    for (int count : {600, 513}) {
        SCOPED_TRACE(count);
        Records r(count);
        MYFileQuery q(nullptr, &r.index);
        LogCapture log;
        q.setSpotlightQuery(S("kMDItemTextContent == 'common'"));
        EXPECT_TRUE(q.isRunning());
        QTRY_VERIFY(!q.isRunning());
        EXPECT_EQ(q.results().size(), 513);
        EXPECT_EQ(countOf(log, S("too many results")), count == 600 ? 1 : 0);
        EXPECT_TRUE(log.contains(S("query kMDItemTextContent == 'common'") + S(kExclusions)));
        EXPECT_FALSE(q.metadataQuery()->isStarted());
    }

    // The text goes in as it stands; the exclusions change no result.
    Records r(3);
    r.write(100, S("other"));
    r.index.refresh();
    MYFileQuery q(nullptr, &r.index);
    const QString text = S("kMDItemTextContent == 'n1' || kMDItemTextContent == 'other'");
    q.setSpotlightQuery(text);
    EXPECT_EQ(q.lastQueryText(), text + S(kExclusions));
    QTRY_VERIFY(!q.isRunning());
    const QStringList wrapped = paths(q.results());
    q.setIncludePeopleAndEvents(true);
    q.setIncludeEmails(true);
    q.setSpotlightQuery(text);
    EXPECT_EQ(q.lastQueryText(), text);
    QTRY_VERIFY(!q.isRunning());
    EXPECT_EQ(paths(q.results()), wrapped);
    EXPECT_EQ(wrapped.size(), 2);

    // Excluded files stay out; the binding name reaches the field.
    ASSERT_TRUE(q.setProperty("excludedFiles", QStringList{wrapped.front()}));
    EXPECT_EQ(q.exludedFiles(), QStringList{wrapped.front()});
    q.startSearch();
    QTRY_VERIFY(!q.isRunning());
    EXPECT_EQ(paths(q.results()), QStringList{wrapped.back()});
}

TEST(MYFileQuery, EmptyAndMalformedQueriesAndListEdits)
{
    Records r(2);
    MYFileQuery q(nullptr, &r.index);
    Recorder d;
    q.setDelegate(&d);
    q.setIsRunning(true);
    q.addFilePaths({r.folder + S("/0000.tessievent"), r.folder + S("/0001.tessievent")});
    EXPECT_EQ(d.calls, (QStringList{S("will 0"), S("did 2")}));
    QObject* second = q.results()[1].value<QObject*>();
    q.addFilePaths({r.folder + S("/0000.tessievent")});
    EXPECT_EQ(q.results().size(), 2);
    EXPECT_EQ(q.results()[1].value<QObject*>(), second);
    d.calls.clear();
    q.removeFilePaths({S("/not/listed")});
    EXPECT_EQ(d.calls, (QStringList{S("will 2"), S("did 2")}));
    q.removeFilePaths({r.folder + S("/0001.tessievent")});
    EXPECT_EQ(paths(q.results()), QStringList{r.folder + S("/0000.tessievent")});

    q.setSpotlightQuery(QString());
    EXPECT_TRUE(q.results().isEmpty());
    EXPECT_TRUE(q.isRunning());
    q.setIsRunning(false);
    q.setSpotlightQuery(S("kMDItemTextContent == ("));
    EXPECT_TRUE(q.results().isEmpty());
    EXPECT_FALSE(q.isRunning());
    EXPECT_FALSE(q.metadataQuery()->isStarted());

    q.setFilePattern(r.folder + S("/*.tessievent"));
    EXPECT_EQ(q.results().size(), 2);
    EXPECT_EQ(q.filePattern(), r.folder + S("/*.tessievent"));
}

TEST(MYFileQuery, LiveUpdatesAndDelayedStart)
{
    Records r(1, S("meeting"));
    MYFileQuery q(nullptr, &r.index);
    q.setLiveUpdate(true);
    q.setSpotlightQuery(S("kMDItemTextContent == 'meeting'"));
    QTRY_VERIFY(!q.isRunning());
    ASSERT_EQ(q.results().size(), 1);
    const QString added = r.write(7, S("another meeting"));
    QTRY_COMPARE_WITH_TIMEOUT(q.results().size(), 2, 3000);
    QFile::remove(added);
    QTRY_COMPARE_WITH_TIMEOUT(q.results().size(), 1, 3000);

    q.setLiveUpdate(false);
    q.startSearch();
    QTRY_VERIFY(!q.isRunning());
    EXPECT_FALSE(q.metadataQuery()->isStarted());

    q.enableUpdates();
    QTest::qWait(700);
    EXPECT_FALSE(q.metadataQuery()->isStarted());
    QTRY_VERIFY_WITH_TIMEOUT(q.metadataQuery()->isStarted(), 1500);
    q.disableUpdates();
    EXPECT_FALSE(q.metadataQuery()->isStarted());
    q.enableUpdates();
    q.disableUpdates();
    QTest::qWait(1300);
    EXPECT_FALSE(q.metadataQuery()->isStarted());
}

TEST(MYFileSearch, OneShotSearches)
{
    Records r(600);
    Recorder d;
    LogCapture log;
    ASSERT_TRUE(MYFileSearch::fileSearchWithQueryDelegate(S("kMDItemTextContent == 'common'"), &d, &r.index));
    QTRY_COMPARE(d.delivered.size(), 1);
    EXPECT_EQ(d.delivered[0].size(), 514);
    EXPECT_EQ(countOf(log, S("too many values")), 1);
    EXPECT_EQ(MYFileSearch::current(), nullptr);

    // A new search cancels the current one; a cancelled one delivers nothing.
    auto* first = MYFileSearch::fileSearchWithQueryInScopeDelegate(S("kMDItemTextContent == 'n5'"), {r.folder}, &d,
                                                                   &r.index);
    ASSERT_TRUE(first);
    auto* second = MYFileSearch::fileSearchWithQueryDelegate(S("kMDItemTextContent == 'n7'"), &d, &r.index);
    EXPECT_EQ(MYFileSearch::current(), second);
    QTRY_COMPARE(d.delivered.size(), 2);
    EXPECT_EQ(d.delivered[1], QStringList{r.folder + S("/0007.tessievent")});
    MYFileSearch::fileSearchWithQueryDelegate(S("kMDItemTextContent == 'n9'"), &d, &r.index)->cancel();
    QTest::qWait(100);
    EXPECT_EQ(d.delivered.size(), 2);
    EXPECT_EQ(MYFileSearch::fileSearchWithQueryDelegate(S("=="), &d, &r.index), nullptr);
}
