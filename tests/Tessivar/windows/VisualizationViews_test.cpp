// Test texts are plain literals.
#undef QT_NO_CAST_FROM_ASCII
#undef QT_RESTRICTED_CAST_FROM_ASCII
#include "Tessivar/windows/VisualizationViews.h"

#include "Stroven/SSBViews/WebTestSupport.h"
#include "Tessivar/journal/JournalTesting.h"
#include "platform/controllers/ArrayController.h"
#include "platform/store/InMemoryStore.h"

#include <QBuffer>
#include <QDirIterator>
#include <QImageReader>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tessivar;
using namespace tessivar::test;

namespace {

constexpr qint64 kNoEnd = std::numeric_limits<qint64>::min();
const QDateTime kStart = QDateTime(QDate(2024, 1, 5), QTime(9, 3, 7), Qt::UTC);

// A journal of entries in a controller, in the order made.
struct Journal
{
    TestJournal journal;
    platform::ArrayController controller;
    QList<JournalEntry*> entries;

    Journal()
    {
        journal.context->setPersistentStore(std::make_unique<platform::InMemoryStore>(journalModel()));
    }
    JournalEntry* add(const QString& recid, const QString& title, qint64 seconds = kNoEnd, const QString& url = {})
    {
        JournalEntry* e = journal.entry(recid);
        e->setValueForKey(QStringLiteral("win_name"), title);
        e->setValueForKey(QStringLiteral("app_name"), QStringLiteral("Editor"));
        e->setValueForKey(QStringLiteral("start_date"), kStart);
        if (seconds != kNoEnd)
            e->setValueForKey(QStringLiteral("end_date"), kStart.addSecs(seconds));
        e->setValueForKey(QStringLiteral("url_path"), url.isEmpty() ? journal.path(title + ".txt") : url);
        entries.append(e);
        return e;
    }
    void relate(const QString& from, const QString& to, qint64 count = 1)
    {
        platform::ManagedObject* r = journal.context->insertNewObject(QStringLiteral("RelationEntry"));
        r->setValueForKey(QStringLiteral("fromEntry"), from);
        r->setValueForKey(QStringLiteral("toEntry"), to);
        r->setValueForKey(QStringLiteral("switch_count"), count);
    }
    void show()
    {
        QVariantList list;
        for (JournalEntry* e : entries)
            list.append(QVariant::fromValue<QObject*>(e));
        // Shown in this order, with the context kept for the relations.
        controller.setContent(list);
        controller.setAutomaticallyPreparesContent(false);
        controller.setManagedObjectContext(journal.context.get());
    }
    QVariant object(int i) const { return QVariant::fromValue<QObject*>(entries[i]); }
};

QString recid(int n)
{
    return QStringLiteral("6F1C2A44-0B3D-4E5F-8A9B-0C1D2E3F%1").arg(n, 4, 10, QLatin1Char('0'));
}

platform::URLRequest requestFor(const QString& url)
{
    platform::URLRequest r;
    r.url = QUrl(url);
    r.method = "GET";
    return r;
}

QImage decoded(const std::optional<QByteArray>& data)
{
    return data ? QImage::fromData(*data, "PNG") : QImage();
}

QImage g_madeFrom; // what the fake makers were asked for, by size
QString g_askedFor;
QThread* g_madeOn = nullptr;
QImage fakePicture(const QString& item, QSize size)
{
    g_askedFor = item;
    g_madeOn = QThread::currentThread();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::green);
    return image;
}
QImage fakeSmall(const QString& item) { return fakePicture(item, {600, 400}); }
QImage fakeReport(const QString& item) { return fakePicture(item, {1500, 900}); }
QImage fakeFile(const QString& item) { return fakePicture(item, {512, 300}); }

struct FakeMakers
{
    FakeMakers() { setViewThumbnailMakers({fakeSmall, fakeReport, fakeFile}); }
    ~FakeMakers() { setViewThumbnailMakers({}); }
};

} // namespace

TEST(VisualizationViews, DatesAndHeatColours)
{
    for (const char* zone : {"UTC", "Asia/Kolkata", "America/Los_Angeles"}) {
        qputenv("TZ", zone);
        qputenv("LANG", "de_DE.UTF-8");
        EXPECT_EQ(pageDateText(kStart), QStringLiteral("Jan 5 2024 09:03:07 GMT")) << zone;
    }
    qunsetenv("LANG");
    qputenv("TZ", "UTC");

    struct Case { qint64 count; const char* colour; };
    for (const Case& c : {Case{0, "#000000"}, Case{1, "#0001F4"}, Case{2, "#0003E8"}, Case{33554, "#FFFF28"},
                          Case{33555, "#FFFFFF"}, Case{1LL << 40, "#FFFFFF"}, Case{-1, "#000000"}})
        EXPECT_EQ(heatColour(c.count), QString::fromLatin1(c.colour)) << c.count;
}

TEST(VisualizationViews, PageDictionaries)
{
    Journal j;
    JournalEntry* shortOne = j.add(recid(1), QStringLiteral("short"), 119);
    JournalEntry* longOne = j.add(recid(2), QStringLiteral("long"), 120);
    JournalEntry* open = j.add(recid(3), QStringLiteral("open"));
    JournalEntry* backwards = j.add(recid(4), QStringLiteral("backwards"), -30);
    JournalEntry* fraction = j.add(recid(5), QStringLiteral("fraction"));
    fraction->setValueForKey(QStringLiteral("end_date"), kStart.addMSecs(90700));
    JournalEntry* bare = j.add(recid(6), QStringLiteral("bare"), 10);
    bare->setValueForKey(QStringLiteral("win_name"), QVariant());
    bare->setValueForKey(QStringLiteral("app_name"), QVariant());
    const QVariant o = QVariant::fromValue<QObject*>(shortOne);
    const QString date = QStringLiteral("Jan 5 2024 09:03:07 GMT");

    TimelineView timeline;
    QVariantMap d = timeline.dictionaryForObject(o);
    EXPECT_EQ(d.value("objectid").toString(), shortOne->objectIDString());
    EXPECT_EQ(d.value("id"), d.value("objectid"));
    EXPECT_EQ(d.value("title").toString(), "short");
    EXPECT_EQ(d.value("description").toString(), "Editor");
    EXPECT_EQ(d.value("recid").toString(), recid(1));
    EXPECT_FALSE(d.value("durationEvent").toBool());
    EXPECT_EQ(d.value("start").toString(), date);
    EXPECT_EQ(d.value("end").toString(), date);
    d = timeline.dictionaryForObject(QVariant::fromValue<QObject*>(longOne));
    EXPECT_TRUE(d.value("durationEvent").toBool());
    EXPECT_EQ(d.value("end").toString(), QStringLiteral("Jan 5 2024 09:05:07 GMT"));
    d = timeline.dictionaryForObject(QVariant::fromValue<QObject*>(open));
    EXPECT_FALSE(d.value("durationEvent").toBool());
    EXPECT_EQ(d.value("end").toString(), date);
    d = timeline.dictionaryForObject(QVariant::fromValue<QObject*>(bare));
    EXPECT_FALSE(d.contains("title"));
    EXPECT_FALSE(d.contains("description"));

    CalView calendar;
    d = calendar.dictionaryForObject(o);
    EXPECT_EQ(d.value("id").toString(), recid(1));
    EXPECT_TRUE(QRegularExpression("^x-[0-9]+$").match(d.value("className").toString()).hasMatch());
    EXPECT_EQ(d.value("allDay").metaType().id(), QMetaType::Bool);
    EXPECT_FALSE(d.value("allDay").toBool());
    EXPECT_EQ(d.value("end").toString(), QStringLiteral("Jan 5 2024 09:05:06 GMT"));
    EXPECT_FALSE(calendar.dictionaryForObject(QVariant::fromValue<QObject*>(open)).contains("end"));

    MapView map;
    struct Area { JournalEntry* entry; qint64 area; };
    for (const Area& a : {Area{open, 100}, Area{fraction, 90}, Area{backwards, 0}, Area{longOne, 120}}) {
        d = map.dictionaryForObject(QVariant::fromValue<QObject*>(a.entry));
        EXPECT_EQ(d.value("data").toMap().value("$area").toLongLong(), a.area) << a.entry->winName().toStdString();
    }
    d = map.dictionaryForObject(o);
    EXPECT_EQ(d.value("name").toString(), "short");
    EXPECT_EQ(d.value("id"), d.value("objectid"));
    EXPECT_EQ(d.value("data").toMap().value("$color").toString(), "#000000");

    // Thumbnails: the entry image when there is one, else the location; any path comes back whole.
    ThumbnailView thumbnails;
    const QString odd = j.journal.path(QStringLiteral("a&b#c%d+e f.txt"));
    shortOne->setValueForKey(QStringLiteral("url_path"), odd);
    d = thumbnails.dictionaryForObject(o);
    EXPECT_EQ(d.value("file_name").toString(), shortOne->shortPath());
    EXPECT_EQ(d.value("app_name").toString(), "Editor");
    EXPECT_EQ(d.value("recid").toString(), recid(1));
    const QString ximg = d.value("ximg").toString();
    ASSERT_TRUE(ximg.startsWith("ssb-xall://localhost/thumbnail.png?path=")) << ximg.toStdString();
    EXPECT_FALSE(ximg.contains('#'));
    EXPECT_EQ(thumbnailRequestItem(requestFor(ximg)).value_or(QString()), shortOne->resolvedURL());
    EXPECT_EQ(shortOne->resolvedURL(), odd);
    const QString image = longOne->journalSupportPathImages() + QStringLiteral("/") + recid(2) + QStringLiteral(".jpg");
    ASSERT_TRUE(writeImage(image));
    ASSERT_EQ(longOne->journalImageURL().toLocalFile(), image);
    d = thumbnails.dictionaryForObject(QVariant::fromValue<QObject*>(longOne));
    EXPECT_EQ(QUrl(*thumbnailRequestItem(requestFor(d.value("ximg").toString()))).toLocalFile(), image);

    // The report: the image with its modification time, else a picture of the location.
    ReportView report;
    d = report.dictionaryForObject(QVariant::fromValue<QObject*>(longOne));
    EXPECT_EQ(d.value("title").toString(), longOne->niceTitle());
    EXPECT_EQ(d.value("url").toString(), longOne->resolvedURL());
    const double mtime = QFileInfo(image).lastModified().toMSecsSinceEpoch() / 1000.0;
    EXPECT_EQ(d.value("ximg").toString(),
              longOne->journalImageURL().toString() + QStringLiteral("?%1").arg(mtime, 0, 'f', 6));
    d = report.dictionaryForObject(o);
    EXPECT_EQ(d.value("ximg").toString(), thumbnailRequestURL("ssb-call", shortOne->resolvedURL()));
    EXPECT_TRUE(d.value("ximg").toString().startsWith("ssb-call://localhost/thumbnail.png?path="));
}

TEST(VisualizationViews, ListViewsSendAtMostTheirItemLimit)
{
    Journal j;
    for (int i = 0; i < 105; ++i)
        j.add(recid(i), QStringLiteral("e%1").arg(i), 10);
    j.show();
    CalView calendar;
    calendar.setContent(&j.controller);
    EXPECT_EQ(calendar.handleAllEntries().toList().size(), 100);
    TreeView graph;
    graph.setContent(&j.controller);
    EXPECT_EQ(graph.handleAllEntries().toMap().value("nodes").toList().size(), 105);
}

TEST(VisualizationViews, RelationGraphLinksShownEntriesByFirstIndex)
{
    Journal j;
    j.add(recid(1), "one");
    j.add(recid(2), "two");
    j.add(recid(1), "one again"); // a repeated recid
    j.add(recid(3), "three");
    j.add(recid(9), "filtered out");
    j.relate(recid(2), recid(1), 0); // counts play no part
    j.relate(recid(3), recid(2), 7);
    j.relate(recid(1), recid(9));     // to an entry not shown
    j.relate(recid(8), recid(1));     // from an unknown entry
    j.entries.removeLast();
    ASSERT_TRUE(j.journal.context->save());
    j.show();

    TreeView graph;
    graph.setContent(&j.controller);
    const QVariantMap answer = graph.handleAllEntries().toMap();
    const QVariantList nodes = answer.value("nodes").toList();
    ASSERT_EQ(nodes.size(), 4);
    QStringList names;
    for (const QVariant& n : nodes)
        names << n.toMap().value("name").toString();
    EXPECT_EQ(names, QStringList({"one", "two", "one again", "three"}));
    EXPECT_EQ(nodes[0].toMap().value("recid").toString(), recid(1));
    EXPECT_EQ(nodes[0].toMap().value("id").toString(), j.entries[0]->objectIDString());
    QList<QPair<int, int>> links;
    for (const QVariant& l : answer.value("links").toList())
        links.append({l.toMap().value("source").toInt(), l.toMap().value("target").toInt()});
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (QList<QPair<int, int>>{{1, 0}, {3, 1}}));
}

TEST(VisualizationViews, ThumbnailRequests)
{
    FakeMakers fakes;
    const QString item = QStringLiteral("file:///tmp/a%26b.png");
    const QString url = thumbnailRequestURL("ssb-call", item);
    ThumbnailView grid;
    ReportView report;
    MapView map;
    struct Case { const char* name; VisualizationView* view; QSize size; };
    for (const Case& c : {Case{"grid: top-left 256", &grid, {256, 256}}, Case{"report", &report, {1500, 900}},
                          Case{"others", &map, {512, 300}}}) {
        g_askedFor.clear();
        const QImage image = decoded(c.view->webviewHandleCallRequest(c.view, requestFor(url)));
        EXPECT_EQ(image.size(), c.size) << c.name;
        EXPECT_EQ(g_askedFor, item) << c.name;
        EXPECT_FALSE(c.view->webviewHandleCallRequest(c.view, requestFor("ssb-call://localhost/other.png?path=x")))
            << c.name;
        EXPECT_FALSE(c.view->webviewHandleCallRequest(c.view, requestFor("ssb-call://localhost/thumbnail.png")))
            << c.name;
    }
    // A web location gets its icon; no maker (nor the network) is asked.
    g_askedFor.clear();
    const QImage icon = decoded(grid.webviewHandleCallRequest(
        &grid, requestFor(thumbnailRequestURL("ssb-xall", "https://example.invalid/page?a=1&b=2"))));
    EXPECT_FALSE(icon.isNull());
    EXPECT_TRUE(g_askedFor.isEmpty());

    // The real file thumbnail of a picture file.
    setViewThumbnailMakers({});
    QTemporaryDir dir;
    QImage picture(800, 600, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString file = dir.filePath("pic & co #1.png");
    ASSERT_TRUE(picture.save(file));
    const QImage cell = decoded(grid.webviewHandleCallRequest(
        &grid, requestFor(thumbnailRequestURL("ssb-xall", QUrl::fromLocalFile(file).toString()))));
    EXPECT_EQ(cell.size(), QSize(256, 256));
}

TEST(VisualizationViews, PagesBuildNoMarkupFromData)
{
    const QStringList banned = {"innerHTML", "outerHTML", "insertAdjacentHTML", "document.write", "eval(",
                                "new Function", "fetch("};
    QDirIterator it(QStringLiteral(TESSIVAR_SOURCE_DIR "/resources/web"), QDir::Files, QDirIterator::Subdirectories);
    int pages = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("/lib/"))
            continue;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (const QString& word : banned)
            EXPECT_FALSE(text.contains(word)) << path.toStdString() << ": " << word.toStdString();
        if (path.endsWith(".html")) {
            ++pages;
            EXPECT_TRUE(text.contains("Content-Security-Policy")) << path.toStdString();
        }
    }
    EXPECT_GE(pages, 6);
}
