#include "Tessivar/window/EventSearchController.h"

#include "Stroven/services/MYFileItem.h"
#include "Stroven/services/MYFileQuery.h"
#include "platform/controllers/ArrayController.h"
#include "platform/documents/Document.h"
#include "platform/metadata/MetadataIndex.h"
#include "platform/plist/PropertyList.h"
#include "platform/store/Predicate.h"
#include "platform/workspace/FakeWorkspace.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using tessivar::EventSearchController;

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

struct Fixture
{
    QTemporaryDir tmp;
    QString records = tmp.filePath(S("CoreData/s1/JournalEntry/_records"));
    QString links = tmp.filePath(S("Links"));
    QString support = tmp.filePath(S("Support"));
    platform::MetadataIndex index;

    Fixture()
    {
        QDir().mkpath(records);
        QDir().mkpath(links);
        QDir().mkpath(support + S("/Quotes"));
        record(S("%1/1.tessievent").arg(records), S("Budget report 2026"), S("/home/u/budget.ods"));
        record(S("%1/2.tessievent").arg(records), S("Budget meeting notes"), S("/home/u/notes.txt"));
        record(S("%1/3.tessievent").arg(records), S("He said \"hi\" \\ %@ there"), S("https://q.example/"));
        record(S("%1/ABCD.vovuzorad").arg(links), S("Report link"), S("https://example.org/report"));
        QFile j(support + S("/Quotes/Quotes.tessivar"));
        EXPECT_TRUE(j.open(QIODevice::WriteOnly));
        j.close();
        platform::MetadataScopes scopes;
        scopes.indexFile = tmp.filePath(S("index.sqlite"));
        scopes.recordRoots = {tmp.filePath(S("CoreData"))};
        scopes.linkFolders = {links};
        scopes.journalRoots = {support};
        index.setScopes(scopes);
    }
    static void record(const QString& path, const QString& title, const QString& url)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(platform::plist::toData(QVariantMap{{S("win_name"), title}, {S("url_path"), url}}));
    }
};

QStringList listed(EventSearchController& c)
{
    QTest::qWait(20);
    for (int i = 0; i < 200 && c.fileQuery()->isRunning(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(c.fileQuery()->isRunning());
    QStringList names;
    for (const QVariant& v : c.results()->arrangedObjects())
        names << QFileInfo(qobject_cast<stroven::MYFileItem*>(v.value<QObject*>())->path()).fileName();
    names.sort();
    return names;
}

void type(EventSearchController& c, const QString& text)
{
    c.searchField()->setText(text);
    c.searchText(c.searchField());
}

} // namespace

TEST(EventSearchController, TypedWordsFindRecordsLinksAndJournals)
{
    Fixture fx;
    EventSearchController c(nullptr, &fx.index);
    c.showWindow();
    // No exclusions: the type condition alone decides.
    EXPECT_TRUE(c.fileQuery()->includePeopleAndEvents());
    EXPECT_TRUE(c.fileQuery()->includeEmails());

    struct Case
    {
        const char* text;
        QStringList found;
    };
    const Case cases[] = {
        {"budget", {S("1.tessievent"), S("2.tessievent")}},
        {"BUDGET report", {S("1.tessievent")}},
        {"budget,meeting;notes", {S("2.tessievent")}},
        {"report", {S("1.tessievent"), S("ABCD.vovuzorad")}},
        {"quotes", {S("Quotes.tessivar")}},
        {"\"hi\"\t'there'", {S("3.tessievent")}},
        {"%@ there", {S("3.tessievent")}},
        {"%@", {S("3.tessievent")}},
        {"budget x", {}},
        {"", {}},
        {"b", {}},
        {",,", {}},
        {"\"'", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        type(c, S("budget"));
        ASSERT_FALSE(listed(c).isEmpty());
        type(c, S(k.text));
        EXPECT_EQ(listed(c), k.found);
    }
    // Quotes and backslashes stay values.
    const QString q = EventSearchController::queryForText(S("a\\b\"c"));
    EXPECT_TRUE(q.contains(S("[c] \"a\\\\b\" &&"))) << q.toStdString();
    EXPECT_FALSE(platform::Predicate::fromFormat(q).isNull());

    // Reveal: the first selected item; nothing without a selection.
    auto fake = std::make_unique<platform::workspace::FakeWorkspace>();
    auto* ws = fake.get();
    platform::workspace::Workspace::setShared(std::move(fake));
    type(c, S("budget"));
    ASSERT_EQ(listed(c).size(), 2);
    c.results()->setSelectedObjects({});
    c.reveal();
    EXPECT_TRUE(ws->revealed.isEmpty());
    ASSERT_TRUE(c.results()->setSelectionIndexes({1}));
    c.reveal();
    ASSERT_EQ(ws->revealed.size(), 1);
    EXPECT_TRUE(ws->revealed[0].toLocalFile().endsWith(S("/2.tessievent")));

    const QImage shot = c.window()->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (qEnvironmentVariableIsSet("TESSIVAR_GRAB_DIR"))
        shot.save(qEnvironmentVariable("TESSIVAR_GRAB_DIR") + S("/EventSearch.png"));
}

TEST(EventSearchController, ClosingOnlyHidesTheWindowAndIsAccepted)
{
    Fixture fx;
    EventSearchController c(nullptr, &fx.index);
    c.showWindow();
    QWidget* w = c.window();
    // Accepted, so whoever closes windows is not refused; the same window comes back.
    EXPECT_TRUE(w->close());
    EXPECT_FALSE(w->isVisible());
    QCoreApplication::processEvents();
    c.showWindow();
    EXPECT_EQ(c.window(), w);
    EXPECT_TRUE(w->isVisible());
}

TEST(EventSearchController, SearchForURLOrTitle)
{
    Fixture fx;
    EventSearchController c(nullptr, &fx.index);
    c.searchForEventsWithURLOrTitle(S("https://example.org/report"), S("nothing with this"));
    EXPECT_TRUE(c.window()->isVisible());
    EXPECT_EQ(listed(c), QStringList{S("ABCD.vovuzorad")});
    EXPECT_EQ(c.searchField()->text(), S("nothing with this"));

    // Never a journal store, though its name matches.
    c.searchForEventsWithURLOrTitle(S("/x"), S("Quotes"));
    EXPECT_TRUE(listed(c).isEmpty());

    const QString title = S("He said \"hi\"");
    c.searchForEventsWithURLOrTitle(S("/none"), title);
    EXPECT_EQ(listed(c), QStringList{S("3.tessievent")});
    EXPECT_EQ(c.searchField()->text(), title);

    c.searchForEventsWithURLOrTitle(S("https://example.org/report"), QString());
    EXPECT_TRUE(listed(c).isEmpty());
    EXPECT_TRUE(c.searchField()->text().isEmpty());
}
