// Recording rules: url_path forms, system and ignored places, never-recorded applications, relation
// counting, relative dates, copying into a journal, renaming after the title, and the event count.
#include "JournalTesting.h"

#include "Tessivar/journal/RecordingRules.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/desktop/FakeInputEventCounter.h"
#include "platform/desktop/X11TestSupport.h"
#include "support/LogCapture.h"

#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace tessivar;
using tessivar::test::TestJournal;
using tessivar::test::writeFile;

namespace {

QString str(const QString& s)
{
    return s.isNull() ? QStringLiteral("<nil>") : s;
}

// HOME for one test, put back afterwards.
class HomeAt
{
public:
    explicit HomeAt(const QByteArray& home) : m_old(qgetenv("HOME")) { setenv("HOME", home.constData(), 1); }
    ~HomeAt() { setenv("HOME", m_old.constData(), 1); }

private:
    QByteArray m_old;
};

} // namespace

TEST(RecordingRules, ProperPathTable)
{
    const struct
    {
        QString in, out;
    } cases[] = {
        {QString(), QStringLiteral("<nil>")},
        {QStringLiteral("file:///tmp/x/"), QStringLiteral("file://localhost/tmp/x")},
        {QStringLiteral("file://localhost/a/b"), QStringLiteral("file://localhost/a/b")},
        {QStringLiteral("file:///"), QStringLiteral("file://localhost")},
        {QStringLiteral("file:///a//"), QStringLiteral("file://localhost/a/")},
        {QStringLiteral("./Notes/"), QStringLiteral("./Notes")},
        {QStringLiteral("http://example.com/a/"), QStringLiteral("http://example.com/a/")},
        {QStringLiteral("/plain/path/"), QStringLiteral("/plain/path/")},
        {QStringLiteral(""), QStringLiteral("")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(str(mkProperPath(c.in)), c.out) << c.in.toStdString();
        EXPECT_EQ(str(mkProperURLPath(c.in)), c.out);
    }
}

TEST(RecordingRules, RelativePathTable)
{
    TestJournal journal(false);
    const QString s = journal.path(QStringLiteral("sup port"));
    journal.context->setUserInfoValue(kJournalSupportKey,
                                      QString(s + u'/')); // a trailing "/" changes nothing
    const QString encoded = fileURLTextForPath(s).mid(QStringLiteral("file://localhost").size());
    const struct
    {
        QString in, out;
    } cases[] = {
        {QString(), QStringLiteral("<nil>")},
        {QStringLiteral("file://") + encoded + QStringLiteral("/Images/a.jpg"),
         QStringLiteral("./Images/a.jpg")},
        {QStringLiteral("file://localhost") + encoded + QStringLiteral("/Images/a.jpg"),
         QStringLiteral("./Images/a.jpg")},
        {QUrl::fromLocalFile(s + QStringLiteral("/Images/a b.jpg")).toString(),
         QStringLiteral("./Images/a%20b.jpg")},
        {QStringLiteral("file://localhost") + encoded, QStringLiteral("file://localhost") + encoded},
        {QStringLiteral("file://localhost") + encoded + QStringLiteral("2/x"),
         QStringLiteral("file://localhost") + encoded + QStringLiteral("2/x")},
        {QStringLiteral("https://example.com/"), QStringLiteral("https://example.com/")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(makeRelativePath(journal.context.get(), c.in)), c.out) << c.in.toStdString();
    TestJournal without(false);
    EXPECT_EQ(makeRelativePath(without.context.get(), QStringLiteral("file:///x/")),
              QStringLiteral("file:///x/"));
}

TEST(RecordingRules, SystemAndIgnoredPaths)
{
    HomeAt home("/home/tester");
    const struct
    {
        const char* path;
        bool system;
        bool ignored;
    } cases[] = {
        {"file://localhost", true, false},
        {"file:///", true, false},
        {"file://localhost/.hidden", true, false},
        {"file://localhost/.hidden/deeper", true, false},
        {"file://localhost/usr", true, false},
        {"file://localhost/usr/bin/ls", true, false},
        {"file://localhost/usrlocal/x", false, false},
        {"file://localhost/proc/1/status", true, false},
        {"file://localhost/sys/kernel", true, false},
        {"file://localhost/dev/null", true, false},
        {"file://localhost/run/user/0", true, false},
        {"file://localhost/tmp/x.txt", true, false},
        {"file://localhost/etc/passwd", true, false},
        {"file://localhost/var/log/syslog", true, false},
        {"file://localhost/boot/grub", true, false},
        {"file://localhost/home/tester/.config/app.conf", true, false},
        {"file://localhost/home/tester/.cache", true, false},
        {"file://localhost/home/tester/.local/share/Tessivar/Notes", true, false},
        {"file://localhost/home/tester/.configs/x", false, false},
        {"file://localhost/home/tester", false, true},
        {"file:///home/tester/", false, true},
        {"file://localhost/home/tester/Desktop", false, true},
        {"file://localhost/home/tester/Desktop/notes.txt", false, false},
        {"file://localhost/home/tester/Documents", false, false},
        {"file://localhost/opt/tool", false, false},
        {"https://example.com/usr", false, false},
        {"./Notes/a.tessinoted", false, false},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(isSystemPath(path), c.system) << c.path;
        EXPECT_EQ(isIgnoredPath(path), c.ignored) << c.path;
    }
}

TEST(RecordingRules, NeverRecordedApplications)
{
    EXPECT_TRUE(isSystemApp(QStringLiteral("Tessivar")));
    EXPECT_TRUE(isSystemApp(QStringLiteral("org.gnome.Shell")));
    EXPECT_TRUE(isSystemApp(QStringLiteral("XScreenSaver")));
    EXPECT_FALSE(isSystemApp(QStringLiteral("TESSIVAR"))); // letter case counts
    EXPECT_FALSE(isSystemApp(QStringLiteral("org.gnome.TextEditor")));
    EXPECT_FALSE(isSystemApp(QString()));
    platform::UserDefaults::standard().setObjectForKey(QVariantList{QStringLiteral("Foo")},
                                                       QStringLiteral("never_record_apps"));
    EXPECT_TRUE(isSystemApp(QStringLiteral("Foo")));
    EXPECT_FALSE(isSystemApp(QStringLiteral("Tessivar")));
}

TEST(RecordingRules, RelationsCountSwitchesByDirectionWithinTheirWindow)
{
    TestJournal journal;
    auto* ctx = journal.context.get();
    const QString a = QStringLiteral("A"), b = QStringLiteral("B");
    platform::ManagedObject* ab = recordRelation(ctx, a, b, 2);
    ASSERT_NE(ab, nullptr);
    const QDateTime started = ab->valueForKey(QStringLiteral("start_date")).toDateTime();
    EXPECT_EQ(recordRelation(ctx, a, b, 0), ab);
    EXPECT_EQ(ab->valueForKey(QStringLiteral("switch_count")).toLongLong(), 2);
    EXPECT_EQ(ab->valueForKey(QStringLiteral("start_date")).toDateTime(), started);
    EXPECT_GE(ab->valueForKey(QStringLiteral("end_date")).toDateTime(), started);

    platform::ManagedObject* ba = recordRelation(ctx, b, a, 2);
    ASSERT_NE(ba, nullptr);
    EXPECT_NE(ba, ab);
    EXPECT_EQ(ba->valueForKey(QStringLiteral("switch_count")).toLongLong(), 1);
    EXPECT_EQ(ba->valueForKey(QStringLiteral("fromEntry")).toString(), b);

    // Flags 1 counts 11 and looks back 60 s only.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ab->setValueForKey(QStringLiteral("end_date"), now.addSecs(-61));
    platform::ManagedObject* manual = recordRelation(ctx, a, b, 1);
    ASSERT_NE(manual, ab);
    EXPECT_EQ(manual->valueForKey(QStringLiteral("switch_count")).toLongLong(), 11);
    EXPECT_EQ(recordRelation(ctx, a, b, 1), manual);
    EXPECT_EQ(manual->valueForKey(QStringLiteral("switch_count")).toLongLong(), 22);
    // Other flags still see a row counted within 7200 s, but not one older.
    manual->setValueForKey(QStringLiteral("end_date"), now.addSecs(-7100));
    ab->setValueForKey(QStringLiteral("end_date"), now.addSecs(-7300));
    EXPECT_EQ(recordRelation(ctx, a, b, 2), manual);
    EXPECT_EQ(manual->valueForKey(QStringLiteral("switch_count")).toLongLong(), 23);

    EXPECT_EQ(recordRelation(ctx, a, a, 2), nullptr);
    EXPECT_EQ(recordRelation(ctx, QString(), b, 2), nullptr);
    EXPECT_EQ(ctx->fetch(QStringLiteral("RelationEntry"), QStringLiteral("TRUEPREDICATE"))->size(), 3);
}

TEST(RecordingRules, RelationFetchErrorsAreLogged)
{
    tessivar::test::LogCapture log;
    auto model = std::make_shared<platform::Model>(QStringLiteral("JournalDocument"), 1);
    model->addEntity(QStringLiteral("JournalEntry"))
        .addAttribute(QStringLiteral("recid"), platform::AttributeType::String);
    platform::ObjectContext ctx(model);
    EXPECT_EQ(recordRelation(&ctx, QStringLiteral("A"), QStringLiteral("B"), 0), nullptr);
    bool logged = false;
    for (const QString& m : log.messages())
        logged = logged || m.startsWith(QStringLiteral("error:"));
    EXPECT_TRUE(logged) << log.messages().join(u'\n').toStdString();
}

TEST(RecordingRules, AdjustDateTable)
{
    const QDateTime d = QDateTime::fromMSecsSinceEpoch(1714573800000LL, Qt::UTC);
    const struct
    {
        QString offset;
        qint64 seconds; // -1: unchanged
    } cases[] = {
        {QStringLiteral("90"), 90 * 60},
        {QStringLiteral(" 2 h "), 7200},
        {QStringLiteral("5s"), 5},
        {QStringLiteral("10 m"), 600},
        {QStringLiteral("3d"), 3 * 86400},
        {QStringLiteral("1w"), 604800},
        {QStringLiteral("2y"), -1},
        {QStringLiteral(""), -1},
        {QString(), -1},
        {QStringLiteral("abc"), -1},
        {QStringLiteral("-5m"), -1},
        {QStringLiteral("1.5h"), -1},
        {QStringLiteral("2 hours"), -1},
        {QStringLiteral("99999999999999999999999"), -1}, // does not fit 64 bits
        {QStringLiteral("9223372036854775807s"), -1},    // fits, but no date is that far
        {QStringLiteral("999999999999w"), -1},           // overflows when made seconds
    };
    for (const auto& c : cases) {
        const QDateTime expected = c.seconds < 0 ? d : d.addSecs(c.seconds);
        EXPECT_EQ(adjustDate(c.offset, d), expected) << c.offset.toStdString();
    }
}

TEST(RecordingRules, MakePathLocal)
{
    TestJournal journal;
    const QString folder = journal.path(QStringLiteral("journal/Files"));
    const QString inside = folder + QStringLiteral("/here.txt");
    EXPECT_EQ(makePathLocal(inside, folder), inside);

    const QString source = journal.path(QStringLiteral("elsewhere/${HOME}.txt"));
    ASSERT_TRUE(writeFile(source, "data"));
    const QString copy = makePathLocal(source, folder);
    EXPECT_EQ(copy, folder + QStringLiteral("/${HOME}.txt")); // the name is never expanded
    EXPECT_TRUE(QFile::exists(copy));
    const QString second = makePathLocal(source, folder);
    EXPECT_NE(second, copy);
    EXPECT_TRUE(second.startsWith(folder + QStringLiteral("/${HOME} ")));
    EXPECT_TRUE(QFile::exists(second));
    EXPECT_TRUE(QFile::exists(source));
    // A copy that fails answers nothing rather than a path where no file is.
    EXPECT_TRUE(makePathLocal(journal.path(QStringLiteral("missing.txt")), folder).isNull());
}

TEST(RecordingRules, SyncItemFilenameTable)
{
    TestJournal journal;
    const QString x = journal.path(QStringLiteral("x"));
    const QString longTitle = QString(300, QChar(0x00E9)); // 600 bytes of UTF-8
    const struct
    {
        QString file; // relative to x; empty: a web entry
        QString title;
        QString renamed; // relative to x; empty: not moved
    } cases[] = {
        {QStringLiteral("a.txt"), QStringLiteral("b/c.txt"), QStringLiteral("b:c.txt")},
        {QStringLiteral("noext"), QStringLiteral(" Report "), QStringLiteral("Report")},
        {QStringLiteral("d.txt"), QStringLiteral("Draft"), QStringLiteral("Draft.txt")},
        {QStringLiteral("e.txt"), QStringLiteral("A\u0001B\tC\u007F"), QStringLiteral("ABC.txt")},
        {QStringLiteral("f.txt"), QStringLiteral("x"), QString()},
        {QStringLiteral("g.txt"), QStringLiteral(".."), QStringLiteral("...txt")},
        {QStringLiteral("plain"), QStringLiteral(".."), QString()}, // would name the parent folder
        {QStringLiteral("same.txt"), QStringLiteral("same.txt"), QString()},
        {QString(), QStringLiteral("Web page"), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        JournalEntry* e = journal.entry();
        if (c.file.isEmpty()) {
            e->setValueForKey(QStringLiteral("url_path"), QStringLiteral("https://example.com/a"));
        } else {
            ASSERT_TRUE(writeFile(x + u'/' + c.file));
            e->setValueForKey(QStringLiteral("url_path"), fileURLTextForPath(x + u'/' + c.file));
        }
        const QString before = e->urlPath();
        e->setValueForKey(QStringLiteral("win_name"), c.title);
        sync_item_filename(e);
        if (c.renamed.isEmpty()) {
            EXPECT_EQ(e->urlPath(), before);
            if (!c.file.isEmpty()) {
                EXPECT_TRUE(QFile::exists(x + u'/' + c.file));
            }
            continue;
        }
        const QString expected = x + u'/' + c.renamed;
        EXPECT_TRUE(QFile::exists(expected));
        EXPECT_FALSE(QFile::exists(x + u'/' + c.file));
        EXPECT_EQ(e->urlPath(), fileURLTextForPath(expected));
    }

    // Long titles are cut to a name of at most 255 bytes, whole characters only; a taken name gives
    // another free one.
    for (int round = 0; round < 2; ++round) {
        const QString file = x + QStringLiteral("/long%1.txt").arg(round);
        ASSERT_TRUE(writeFile(file));
        JournalEntry* e = journal.entry();
        e->setValueForKey(QStringLiteral("url_path"), fileURLTextForPath(file));
        e->setValueForKey(QStringLiteral("win_name"), longTitle);
        sync_item_filename(e);
        const QString moved = pathForFileURLText(e->urlPath());
        EXPECT_TRUE(QFile::exists(moved));
        EXPECT_NE(moved, file);
        const QByteArray name = QFileInfo(moved).fileName().toUtf8();
        EXPECT_LE(name.size(), 255);
        EXPECT_TRUE(name.endsWith(".txt"));
        EXPECT_TRUE(QString::fromUtf8(name).startsWith(QString(100, QChar(0x00E9))));
    }

    // Inside the support folder the entry keeps the journal-relative form; a file that is gone stays put.
    const QString note = journal.support() + QStringLiteral("/Scraps/clip.txt");
    ASSERT_TRUE(writeFile(note));
    JournalEntry* scrap = journal.entry();
    scrap->setValueForKey(QStringLiteral("url_path"), QStringLiteral("./Scraps/clip.txt"));
    scrap->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Meeting"));
    sync_item_filename(scrap);
    EXPECT_EQ(scrap->urlPath(), QStringLiteral("./Scraps/Meeting.txt"));
    JournalEntry* gone = journal.entry();
    gone->setValueForKey(QStringLiteral("url_path"), fileURLTextForPath(x + QStringLiteral("/gone.txt")));
    gone->setValueForKey(QStringLiteral("win_name"), QStringLiteral("Renamed"));
    sync_item_filename(gone);
    EXPECT_EQ(gone->urlPath(), fileURLTextForPath(x + QStringLiteral("/gone.txt")));
    sync_item_filename(nullptr);
}

TEST(RecordingRules, EventCountIsTheSharedCountersWeightedSum)
{
    auto fake = std::make_unique<platform::FakeInputEventCounter>();
    auto* counter = fake.get();
    platform::InputEventCounter::setShared(std::move(fake));
    EXPECT_EQ(getEventCount(), 0);
    counter->add(platform::InputEventCounter::Kind::KeyUp, 4);
    counter->add(platform::InputEventCounter::Kind::LeftMouseUp, 2);
    EXPECT_EQ(getEventCount(), 24);
    platform::InputEventCounter::setShared(nullptr);
}

class EventCountX11 : public tessivar::test::X11DisplayTest
{
protected:
    void fake(uint8_t type, uint8_t detail)
    {
        xcb_test_fake_input(x->c(), type, detail, XCB_CURRENT_TIME, x->root(), 0, 0, 0);
        x->sync();
    }
};

TEST_F(EventCountX11, CountsEventsSentWithXTest)
{
    const qint64 before = getEventCount(); // starts counting
    fake(XCB_KEY_PRESS, 38);
    fake(XCB_KEY_RELEASE, 38);
    fake(XCB_BUTTON_PRESS, 1);
    fake(XCB_BUTTON_RELEASE, 1);
    EXPECT_TRUE(tessivar::test::waitUntil([&] { return getEventCount() - before >= 11; }, 3000));
    tessivar::test::waitUntil([] { return false; }, 100);
    EXPECT_EQ(getEventCount() - before, 11);
}
