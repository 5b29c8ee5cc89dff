#include "Tessivar/journal/JournalFilter.h"

#include "JournalTesting.h"
#include "Stroven/SearchEngine/MYSearchEngine.h"
#include "Tessivar/journal/RecordingRules.h"
#include "platform/controllers/ArrayController.h"

#include <QTimeZone>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tessivar;
using namespace tessivar::test;

namespace {

QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

struct Row
{
    const char* recid;
    int stare;
    const char* end;
    const char* url;
    const char* win = "";
    const char* app = "";
    const char* tags = "";
};

class Document : public JournalFilterDocument
{
public:
    platform::ObjectContext* managedObjectContext() const override { return context; }
    stroven::MYSearchEngine* searchEngine() const override { return engine; }
    platform::ObjectContext* context = nullptr;
    stroven::MYSearchEngine* engine = nullptr;
};

class Inspector : public QObject
{
    Q_OBJECT
public:
    Q_INVOKABLE void setSelectedRecords(const QVariantList& records) { received << records; }
    QList<QVariantList> received;
};

// A small journal, its entry list and its tag list under one filter.
struct Fixture
{
    TestJournal journal;
    platform::ArrayController entries;
    platform::ArrayController tagItems;
    JournalFilter filter;
    Document document;
    int changes = 0;

    explicit Fixture(const QList<Row>& rows)
    {
        for (const Row& row : rows) {
            JournalEntry* e = journal.entry(QString::fromLatin1(row.recid));
            e->setValueForKey(QStringLiteral("stare_count"), row.stare);
            e->setValueForKey(QStringLiteral("end_date"), at(row.end));
            e->setValueForKey(QStringLiteral("url_path"), QString::fromUtf8(row.url));
            e->setValueForKey(QStringLiteral("win_name"), QString::fromUtf8(row.win));
            e->setValueForKey(QStringLiteral("app_name"), QString::fromUtf8(row.app));
            e->setValueForKey(QStringLiteral("app_id"), QString::fromUtf8(row.app));
            e->setValueForKey(QStringLiteral("tags"), QString::fromUtf8(row.tags));
        }
        entries.setEntityName(QStringLiteral("JournalEntry"));
        entries.setManagedObjectContext(journal.context.get());
        tagItems.setEntityName(QStringLiteral("TagItem"));
        tagItems.setManagedObjectContext(journal.context.get());
        document.context = journal.context.get();
        filter.setTagItems(&tagItems);
        filter.setDocument(&document);
        QObject::connect(&filter, &JournalFilter::predicateChanged, &entries, [this](const platform::Predicate& p) {
            entries.setFilterPredicate(p);
            ++changes;
        });
    }
    void addTag(const QString& name)
    {
        journal.context->insertNewObject(QStringLiteral("TagItem"))->setValueForKey(QStringLiteral("tag_name"), name);
        journal.context->processPendingChanges();
        tagItems.fetch();
    }
    QStringList shown() const
    {
        QStringList ids;
        for (const QVariant& e : entries.arrangedObjects())
            ids << platform::valueForKey(e, QStringLiteral("recid")).toString();
        ids.sort();
        return ids;
    }
    QVariant entry(const char* recid) const
    {
        for (const QVariant& e : entries.content())
            if (platform::valueForKey(e, QStringLiteral("recid")).toString() == QLatin1String(recid))
                return e;
        return {};
    }
};

QStringList ids(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* id : list)
        out << QString::fromLatin1(id);
    out.sort();
    return out;
}

const QList<Row> kDay{
    {"a", 0, "2024-03-10T23:59:00", "file://localhost/notes/abc.txt", "Plan", "Editor"},
    {"b", 1, "2024-03-11T00:00:00", "https://example.org/xyz", "News", "Browser", "Work"},
    {"c", 4, "2024-03-11T13:30:00", "https://abc.example.org/", "XYZ page", "Browser", "it's100%"},
    {"d", 5, "2024-03-11T14:30:00", "file://localhost/notes/ABC-xyz", "Notes", "Editor", "work"},
    {"e", 2, "2024-03-11T15:31:00", "file://localhost/other", "", "Mail"},
    {"f", 3, "2024-03-12T00:00:00", "file://localhost/today", "", "Mail"},
    {"g", 6, "2024-03-09T23:59:59", "file://localhost/older", "", "Mail"},
};

} // namespace

TEST(JournalFilter, RangesAndBusyness)
{
    Fixture fx(kDay);
    fx.filter.setLastDate(at("2024-03-12T10:00:00"));
    EXPECT_EQ(fx.changes, 0); // the reference date alone rebuilds nothing
    fx.filter.setScope(0);
    EXPECT_EQ(fx.shown(), ids({"a", "b", "c", "d", "e", "f", "g"}));
    fx.filter.setZoomLevel(3);
    EXPECT_EQ(fx.shown(), ids({"c", "d", "g"}));
    fx.filter.setZoomLevel(0);
    fx.filter.changeScope(0); // range 1: today, entries without any busyness hidden
    EXPECT_EQ(fx.filter.range(), 1);
    EXPECT_EQ(fx.shown(), ids({"f"}));
    fx.filter.changeScope(1); // range 2: the day before, both midnights included
    EXPECT_EQ(fx.shown(), ids({"b", "c", "d", "e", "f"}));
    fx.filter.changeScope(2); // range 3: six days before
    EXPECT_EQ(fx.shown(), ids({"b", "c", "d", "e", "f", "g"}));
    fx.filter.changeScope(-1);
    EXPECT_EQ(fx.filter.range(), 0);
}

TEST(JournalFilter, WordsAndTags)
{
    Fixture fx(kDay);
    fx.filter.setQueryWords(QStringLiteral("related:abc  xyz"));
    EXPECT_EQ(fx.shown(), ids({"c", "d"}));
    fx.filter.setQueryWords(QStringLiteral(" browser "));
    EXPECT_EQ(fx.shown(), ids({"b", "c"}));
    fx.filter.setQueryWords(QStringLiteral("related:"));
    EXPECT_EQ(fx.shown(), QStringList());
    fx.filter.setQueryWords(QString());

    fx.addTag(QStringLiteral("it's100%"));
    fx.addTag(QStringLiteral("WÖRK"));
    fx.addTag(QString());
    const QVariantList tags = fx.tagItems.arrangedObjects();
    const auto indexOf = [&](const QString& name) {
        for (int i = 0; i < tags.size(); ++i)
            if (platform::valueForKey(tags[i], QStringLiteral("tag_name")).toString() == name)
                return i;
        return -1;
    };
    fx.filter.setSelectedTagIndexes({indexOf(QStringLiteral("it's100%"))});
    EXPECT_EQ(fx.shown(), ids({"c"}));
    // Case and diacritics do not count; a tag without a name adds nothing.
    fx.filter.setSelectedTagIndexes({indexOf(QStringLiteral("WÖRK")), indexOf(QString())});
    EXPECT_EQ(fx.shown(), ids({"b", "d"}));
    fx.filter.setSelectedTagIndexes({indexOf(QString())});
    EXPECT_EQ(fx.filter.predicate().predicateFormat(),
              platform::Predicate::andPredicate(
                  {platform::Predicate::truePredicate(),
                   platform::Predicate::andPredicate({platform::Predicate::truePredicate()})})
                  .predicateFormat());
}

TEST(JournalFilter, FocusOnTheSelectedEntry)
{
    Fixture fx(kDay);
    Inspector inspector;
    fx.filter.setInspector(&inspector);
    // Without a selection: items whose attribute is empty, and nothing near no time.
    for (int segment : {0, 1, 2, 3}) {
        fx.filter.changeFocus(segment);
        EXPECT_EQ(fx.shown(), QStringList()) << segment;
    }

    const int before = fx.changes;
    fx.filter.changeSelection({fx.entry("d"), fx.entry("a")});
    EXPECT_EQ(fx.changes, before); // nothing rebuilt
    ASSERT_EQ(inspector.received.size(), 1);
    EXPECT_EQ(inspector.received.first().size(), 2);
    fx.filter.changeFocus(2); // focus 3: an hour either side of 14:30
    EXPECT_EQ(fx.shown(), ids({"c", "d"}));
    fx.filter.changeFocus(0);
    EXPECT_EQ(fx.shown(), ids({"a", "d"}));
    fx.filter.changeFocus(3);
    EXPECT_EQ(fx.shown(), ids({"a", "b", "c", "d", "e", "f"}));
    fx.filter.changeFocus(7);
    EXPECT_EQ(fx.filter.focus(), 0);

    // A deleted entry is no selection.
    fx.journal.context->deleteObject(qobject_cast<platform::ManagedObject*>(platform::objectInValue(fx.entry("d"))));
    fx.journal.context->processPendingChanges();
    EXPECT_FALSE(fx.filter.selectedItem().isValid());
}

TEST(JournalFilter, FullTextHitsReplaceTheFilterUntilTheNextSetting)
{
    Fixture fx({{"in", 1, "2024-03-11T10:00:00", "./Notes/plan.txt"},
                {"out", 1, "2024-03-11T10:00:00", "file://localhost/home/x/Report.txt"},
                {"web", 1, "2024-03-11T10:00:00", "https://example.org/page"}});
    fx.filter.setScope(0);
    const QString support = fx.journal.support();
    fx.filter.fileSearchReturnedResult(nullptr, {stroven::MYFoundItem(QUrl::fromLocalFile(support + QStringLiteral("/Notes/plan.txt")), 1),
                                                 stroven::MYFoundItem(QUrl(QStringLiteral("file:///home/x/report.txt")), 1),
                                                 stroven::MYFoundItem(QUrl(QStringLiteral("https://example.org/page")), 1)});
    // The support folder's entry by its "./" form; a stored spelling in another case is not fetched.
    EXPECT_EQ(fx.shown(), ids({"in", "web"}));
    fx.filter.fileSearchReturnedResult(nullptr, {stroven::MYFoundItem(QUrl(QStringLiteral("file:///nothing")), 1)});
    EXPECT_EQ(fx.shown(), QStringList());
    fx.filter.setZoomLevel(0);
    EXPECT_EQ(fx.shown(), ids({"in", "out", "web"}));
}

TEST(JournalFilter, SearchesOnlyFinishedTextInAJournalWithAnIndex)
{
    Fixture fx({{"a", 1, "2024-03-11T10:00:00", "https://example.org/page"}});
    fx.filter.setScope(0);
    fx.filter.searchTextContent(QStringLiteral("lantern")); // no index: nothing
    EXPECT_EQ(fx.shown(), ids({"a"}));

    stroven::MYSearchEngine engine(fx.journal.path(QStringLiteral("index")));
    engine.addStringToIndexWithURL(QStringLiteral("a lantern at night"), QUrl(QStringLiteral("https://example.org/page")));
    engine.flush();
    fx.document.engine = &engine;
    const int before = fx.changes;
    fx.filter.searchTextContent(QStringLiteral("nothingmatches"), true);
    fx.filter.searchTextContent(QString());
    EXPECT_EQ(fx.changes, before);
    fx.filter.searchTextContent(QStringLiteral("nothingmatches"));
    EXPECT_EQ(fx.shown(), QStringList());
    fx.filter.searchTextContent(QStringLiteral("lantern"));
    EXPECT_EQ(fx.shown(), ids({"a"}));
}

// The local time zone for one test.
class ZoneScope
{
public:
    explicit ZoneScope(const char* zone) : m_saved(qgetenv("TZ")) { set(zone); }
    ~ZoneScope()
    {
        if (m_saved.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_saved);
        tzset();
    }
    static void set(const char* zone)
    {
        qputenv("TZ", zone);
        tzset();
    }

private:
    QByteArray m_saved;
};

TEST(JournalFilter, TheListKeepsWhatThePlainPredicateKeeps)
{
    // Ends at every edge of the ranges before 1 April 2024 10:00 in Berlin, to the millisecond, and
    // around the night its clocks went forward (31 March, 02:00 became 03:00).
    ZoneScope berlin("Europe/Berlin");
    Fixture fx({{"d6", 1, "2024-03-26T00:00:00", "file://localhost/notes/plan.txt", "Plan", "Editor", "Wörk"},
                {"d6-", 1, "2024-03-25T23:59:59.999", "file://localhost/notes/old", "Old", "Editor"},
                {"d1", 3, "2024-03-31T00:00:00", "https://example.org/notes", "Notes", "Browser", "work"},
                {"dst", 2, "2024-03-31T01:59:59", "file://localhost/notes/PLAN-b", "b", "Mail"},
                {"dst+", 4, "2024-03-31T03:00:00", "https://plan.example.org/", "Planning", "Browser"},
                {"d0", 0, "2024-04-01T00:00:00", "file://localhost/today", "Today", "Mail"},
                {"d0+", 5, "2024-04-01T00:00:00.001", "file://localhost/today2", "", "Mail", "home"},
                {"late", 2, "2024-04-01T10:00:00", "file://localhost/now", "Now", "Editor"}});
    fx.addTag(QStringLiteral("WORK"));
    fx.filter.setLastDate(at("2024-04-01T10:00:00"));
    struct Setting
    {
        int range, zoom, focusSegment;
        const char* selected;
        const char* words;
        bool tag;
    };
    const Setting settings[] = {
        {0, 0, -1, nullptr, "", false},
        {0, 3, -1, nullptr, "", false},
        {1, 0, -1, nullptr, "", false},
        {1, 4, -1, nullptr, "", false},
        {2, 0, -1, nullptr, "", false},
        {2, 1, -1, nullptr, "", false},
        {3, 0, -1, nullptr, "", false},
        {3, 1, -1, nullptr, "", true},
        {3, 0, 2, "dst", "", false},
        {0, 0, 3, "d1", "", false},
        {0, 0, 0, "dst+", "", false},
        {0, 0, 1, "d6", "", false},
        {2, 0, -1, nullptr, "related:notes  PLAN", false},
        {0, 0, 3, nullptr, "", false},
    };
    int listed = 0;
    for (const Setting& s : settings) {
        SCOPED_TRACE(::testing::Message() << "range " << s.range << " zoom " << s.zoom << " focus " << s.focusSegment
                                          << " words " << s.words);
        fx.filter.changeSelection(s.selected ? QVariantList{fx.entry(s.selected)} : QVariantList());
        fx.filter.setSelectedTagIndexes(s.tag ? QList<int>{0} : QList<int>());
        fx.filter.setQueryWords(QString::fromUtf8(s.words));
        fx.filter.changeFocus(s.focusSegment);
        fx.filter.setZoomLevel(s.zoom);
        fx.filter.setScope(s.range);
        QStringList plain;
        for (const QVariant& e : fx.entries.content())
            if (fx.filter.predicate().evaluate(e))
                plain << platform::valueForKey(e, QStringLiteral("recid")).toString();
        plain.sort();
        EXPECT_EQ(fx.shown(), plain);
        listed += plain.isEmpty() ? 0 : 1;
    }
    EXPECT_GE(listed, 10);
}

TEST(JournalFilter, ReferenceDays)
{
    ZoneScope saved("UTC");
    const auto inZone = ZoneScope::set;
    inZone("Europe/Berlin");
    // Six calendar days back across the spring change are 143 hours, not 144.
    const QDateTime after = QDateTime(QDate(2024, 4, 2), QTime(10, 0));
    EXPECT_EQ(date4day(6, after), QDateTime(QDate(2024, 3, 27), QTime(0, 0)));
    EXPECT_EQ(date4day(-1, after), QDateTime(QDate(2024, 4, 3), QTime(0, 0)));
    EXPECT_EQ(date4day(6, after).secsTo(date4day(0, after)), 143 * 3600);
    inZone("America/Sao_Paulo");
    // 4 November 2018 began at 01:00.
    const QDateTime start = date4day(0, QDateTime(QDate(2018, 11, 4), QTime(12, 0)));
    EXPECT_EQ(start.time(), QTime(1, 0));
    EXPECT_EQ(start.date(), QDate(2018, 11, 4));
    inZone("UTC");
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime recent = now.addSecs(-86000);
    EXPECT_EQ(get_last_datev(recent), recent);
    const QDateTime old = now.addSecs(-87000);
    EXPECT_EQ(get_last_datev(old), date4day(-1, old));
    EXPECT_FALSE(get_last_date({}).isValid());
}

#include "JournalFilter_test.moc"
