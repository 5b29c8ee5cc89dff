#include "Tessivar/journal/JournalEntryCreator.h"

#include "JournalTesting.h"
#include "Tessivar/window/TagWidgets.h"
#include "platform/desktop/ScreenCaptureRunner.h"
#include "platform/desktop/ScreenRecorder.h"
#include "platform/dialogs/FakeDialogEngine.h"
#include "platform/store/ManagedObject.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tessivar;
using namespace tessivar::test;
using platform::dialogs::DialogEngine;
using platform::dialogs::FakeDialogEngine;

namespace {

QList<platform::ManagedObject*> entriesOf(platform::ObjectContext* context)
{
    platform::FetchRequest request;
    request.entityName = QStringLiteral("JournalEntry");
    return context->executeFetchRequest(request).value_or(QList<platform::ManagedObject*>());
}

// The entry the context gained since `before` (entries have no order of their own).
platform::ManagedObject* newEntry(platform::ObjectContext* context, const QList<platform::ManagedObject*>& before)
{
    for (platform::ManagedObject* e : entriesOf(context))
        if (!before.contains(e))
            return e;
    return nullptr;
}

struct Panel
{
    TestJournal journal;
    FakeDialogEngine* dialogs = nullptr;
    JournalEntryCreator creator;

    Panel()
    {
        auto engine = std::make_unique<FakeDialogEngine>();
        dialogs = engine.get();
        DialogEngine::setInstance(std::move(engine));
    }
    QList<platform::ManagedObject*> entries() const { return entriesOf(journal.context.get()); }
    QVariant value(int index, const char* key) const
    {
        return entries().value(index)->valueForKey(QLatin1String(key));
    }
    void activeTag(const char* name) const
    {
        platform::ManagedObject* tag = journal.context->insertNewObject(QStringLiteral("TagItem"));
        tag->setValueForKey(QStringLiteral("tag_name"), QString::fromLatin1(name));
        tag->setValueForKey(QStringLiteral("active"), true);
    }
};

// The user's default applications: an editor for text, a viewer for PNG images, a browser for https.
void installHandlers()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const auto app = [&](const char* id, const char* types) {
        EXPECT_TRUE(writeFile(data + QStringLiteral("/applications/") + QString::fromLatin1(id),
                              QByteArray("[Desktop Entry]\nType=Application\nName=X\nExec=true %U\nMimeType=") +
                                  types + "\n"));
    };
    app("org.example.Editor.desktop", "text/plain;");
    app("org.example.Viewer.desktop", "image/png;");
    app("org.example.Browser.desktop", "x-scheme-handler/https;");
    EXPECT_TRUE(writeFile(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                              QStringLiteral("/mimeapps.list"),
                          "[Default Applications]\ntext/plain=org.example.Editor.desktop\n"
                          "image/png=org.example.Viewer.desktop\n"
                          "x-scheme-handler/https=org.example.Browser.desktop\n"));
}

} // namespace

TEST(JournalEntryCreator, LinkEntriesNeedATitleAndAPath)
{
    struct Case
    {
        const char* title;
        const char* path;
    };
    for (const Case& c : {Case{"", "/home/u/plan.txt"}, Case{"Plan", ""}, Case{" \t ", "/home/u/plan.txt"},
                          Case{"Plan", "   "}}) {
        SCOPED_TRACE(std::string(c.title) + "|" + c.path);
        Panel p;
        p.creator.createEntryInContext(p.journal.context.get());
        EXPECT_EQ(p.creator.tabView()->currentIndex(), 0);
        QTest::keyClicks(p.creator.recordPathTitle(), QString::fromLatin1(c.title));
        QTest::keyClicks(p.creator.recordPath(), QString::fromLatin1(c.path));
        p.creator.createNewLinkEntry();
        EXPECT_TRUE(p.entries().isEmpty());
        EXPECT_TRUE(p.creator.window()->isVisible());
        EXPECT_EQ(p.creator.managedObjectContext(), p.journal.context.get());
    }
}

TEST(JournalEntryCreator, LinkEntriesTakeTheURLAndTheApplicationThatOpensIt)
{
    installHandlers();
    Panel p;
    // No extension: only the content says it is text.
    const QString notes = p.journal.path(QStringLiteral("notes"));
    ASSERT_TRUE(writeFile(notes, "plain words\n"));
    struct Case
    {
        QString path;
        QString urlPath;
        QString application; // null: none would open it
    };
    const Case cases[] = {
        {QStringLiteral("/home/u/plan.txt"), QStringLiteral("file://localhost/home/u/plan.txt"),
         QStringLiteral("org.example.Editor.desktop")},
        {notes, QStringLiteral("file://localhost") + notes, QStringLiteral("org.example.Editor.desktop")},
        {QStringLiteral("file:///home/u/shot.png"), QStringLiteral("file://localhost/home/u/shot.png"),
         QStringLiteral("org.example.Viewer.desktop")},
        {QStringLiteral(" https://example.org/page "), QStringLiteral("https://example.org/page"),
         QStringLiteral("org.example.Browser.desktop")},
        {QStringLiteral("gopher-x://host/doc"), QStringLiteral("gopher-x://host/doc"), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto before = p.entries();
        p.creator.createEntryInContext(p.journal.context.get());
        p.creator.recordPathTitle()->setText(QStringLiteral("Plan"));
        p.creator.recordPath()->setText(c.path);
        p.creator.createNewLinkEntry();
        platform::ManagedObject* entry = newEntry(p.journal.context.get(), before);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->valueForKey(QStringLiteral("url_path")).toString(), c.urlPath);
        const QVariant app = entry->valueForKey(QStringLiteral("app_name"));
        if (c.application.isNull())
            EXPECT_TRUE(app.toString().isEmpty()) << app.toString().toStdString();
        else
            EXPECT_EQ(app.toString().toStdString(), c.application.toStdString());
        EXPECT_EQ(entry->valueForKey(QStringLiteral("win_name")).toString(), QStringLiteral("Plan"));
    }
}

// What the panel's fields give every kind of entry made by hand: filled fields are taken; empty ones
// leave the entry as it was made (no comments, the journal's active tags). Each panel is used twice, so
// the second round also shows that opening it again starts afresh.
TEST(JournalEntryCreator, EveryKindOfEntryTakesThePanelsFields)
{
    installHandlers();
    enum Kind { Link, Screenshot, Note };
    struct Case
    {
        Kind kind;
        qint64 type;
        const char* application;
    };
    for (const Case& c : {Case{Link, 0, "org.example.Editor.desktop"}, Case{Screenshot, 20, "org.example.Viewer.desktop"},
                          Case{Note, 20, "Record"}}) {
        Panel p;
        p.activeTag("work");
        p.creator.setScreenCaptureRunner(std::make_unique<platform::FakeScreenCaptureRunner>());
        QSignalSpy captured(&p.creator, &JournalEntryCreator::captureFinished);
        for (const bool filled : {true, false}) {
            SCOPED_TRACE(testing::Message() << "kind " << c.kind << (filled ? " filled" : " empty"));
            switch (c.kind) {
            case Link:
                p.creator.createEntryInContext(p.journal.context.get());
                break;
            case Screenshot:
                p.creator.createScreenshotInContext(p.journal.context.get());
                ASSERT_TRUE(captured.wait(3000));
                ASSERT_TRUE(p.creator.recordPath()->text().startsWith(QStringLiteral("file://")));
                break;
            case Note:
                p.creator.createNoteInContext(p.journal.context.get());
                break;
            }
            // A fresh panel: level 2, no flag, no comments, now, the journal's active tags.
            if (c.kind != Screenshot) {
                EXPECT_TRUE(p.creator.recordPathTitle()->text().isEmpty());
                EXPECT_TRUE(p.creator.recordPath()->text().isEmpty());
            }
            EXPECT_TRUE(p.creator.recordText()->toPlainText().isEmpty());
            EXPECT_EQ(p.creator.recordStare()->value(), 2);
            EXPECT_FALSE(p.creator.recordFlagBox()->isChecked());
            EXPECT_TRUE(p.creator.recordComments()->text().isEmpty());
            EXPECT_LE(qAbs(p.creator.recordFromDate()->dateTime().secsTo(QDateTime::currentDateTime())), 60);
            EXPECT_LE(qAbs(p.creator.recordToDate()->dateTime().secsTo(QDateTime::currentDateTime())), 60);
            EXPECT_EQ(p.creator.recordTags()->tagsText(), QStringLiteral("work"));

            if (c.kind == Link) {
                p.creator.recordPath()->setText(QStringLiteral("/home/u/plan.txt"));
                p.creator.recordPathTitle()->setText(QStringLiteral("Plan"));
            } else if (c.kind == Note) {
                p.creator.recordText()->setPlainText(QStringLiteral("Plan for the week."));
            }
            p.creator.recordTags()->setTagsText(QString());
            const QDateTime from(QDate(2024, 5, 1), QTime(9, 0, 30));
            if (filled) {
                QTest::keyClicks(p.creator.recordTags()->lineEdit(), QStringLiteral("home,trip"));
                QTest::keyClicks(p.creator.recordComments(), QStringLiteral("for Monday"));
                p.creator.recordFromDate()->setDateTime(from);
                p.creator.recordToDate()->setDateTime(from.addSecs(600));
                p.creator.recordStare()->setValue(5);
                p.creator.recordFlagBox()->setChecked(true);
            } else {
                QTest::keyClicks(p.creator.recordComments(), QStringLiteral("   "));
            }
            const QDateTime start = p.creator.recordFromDate()->dateTime();
            const QDateTime end = p.creator.recordToDate()->dateTime();
            const auto before = p.entries();
            switch (c.kind) {
            case Link:
                p.creator.createNewLinkEntry();
                break;
            case Screenshot:
                p.creator.createNewScreenshotEntry();
                break;
            case Note:
                p.creator.createNewNoteEntry();
                break;
            }
            platform::ManagedObject* entry = newEntry(p.journal.context.get(), before);
            ASSERT_NE(entry, nullptr);
            const auto value = [entry](const char* key) { return entry->valueForKey(QLatin1String(key)); };
            EXPECT_EQ(value("type").toLongLong(), c.type);
            EXPECT_EQ(value("app_name").toString().toStdString(), c.application);
            EXPECT_EQ(value("start_date").toDateTime(), filled ? from : start);
            EXPECT_EQ(value("end_date").toDateTime(), filled ? from.addSecs(600) : end);
            EXPECT_EQ(value("stare_count").toInt(), filled ? 5 : 2);
            EXPECT_EQ(value("is_flagged").toBool(), filled);
            EXPECT_EQ(value("tags").toString().toStdString(), filled ? "home trip" : "work");
            if (filled)
                EXPECT_EQ(value("comments").toString(), QStringLiteral("for Monday"));
            else
                EXPECT_TRUE(value("comments").isNull()) << value("comments").toString().toStdString();
            EXPECT_FALSE(p.creator.window()->isVisible());
            EXPECT_EQ(p.creator.managedObjectContext(), nullptr);
        }
    }
}

// One panel used again and again, as the user does: the tag field starts with the journal's active tags,
// or keeps its text when the journal has none; the entry takes the field's text unless it is empty.
TEST(JournalEntryCreator, TheTagFieldStartsWithTheActiveTagsOrKeepsItsText)
{
    Panel p;
    p.activeTag("work");
    TestJournal untagged;
    struct Case
    {
        platform::ObjectContext* context;
        bool emptied;
        const char* typed;
        const char* shown;
        const char* tags; // null: the entry has none
    };
    const Case cases[] = {
        {p.journal.context.get(), false, "", "work", "work"},
        {p.journal.context.get(), false, "home", "work home", "work home"},
        {untagged.context.get(), false, "", "work home", "work home"},
        {untagged.context.get(), true, "", "", nullptr},
        {untagged.context.get(), true, "trip", "trip", "trip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.emptied << " " << c.typed);
        const auto before = entriesOf(c.context);
        p.creator.createEntryInContext(c.context);
        if (c.emptied)
            p.creator.recordTags()->setTagsText(QString());
        QTest::keyClicks(p.creator.recordTags()->lineEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(p.creator.recordTags()->tagsText().toStdString(), c.shown);
        p.creator.recordPathTitle()->setText(QStringLiteral("Plan"));
        p.creator.recordPath()->setText(QStringLiteral("/home/u/plan.txt"));
        p.creator.createNewLinkEntry();
        platform::ManagedObject* entry = newEntry(c.context, before);
        ASSERT_NE(entry, nullptr);
        const QVariant tags = entry->valueForKey(QStringLiteral("tags"));
        if (c.tags)
            EXPECT_EQ(tags.toString().toStdString(), c.tags);
        else
            EXPECT_TRUE(tags.isNull()) << tags.toString().toStdString();
    }
}

TEST(JournalEntryCreator, NoteEntriesWriteTheirFileFirst)
{
    Panel p;
    p.creator.createNoteInContext(p.journal.context.get());
    EXPECT_EQ(p.creator.tabView()->currentIndex(), 1);
    p.creator.createNewNoteEntry();
    EXPECT_TRUE(p.entries().isEmpty()); // neither title nor text

    p.creator.recordText()->setPlainText(QStringLiteral("## Meeting notes. Then more."));
    p.creator.createNewNoteEntry();
    ASSERT_EQ(p.entries().size(), 1);
    EXPECT_EQ(p.value(0, "type").toInt(), 20);
    EXPECT_EQ(p.value(0, "app_name").toString(), QStringLiteral("Record"));
    EXPECT_EQ(p.value(0, "win_name").toString(), QStringLiteral("Meeting notes"));

    p.creator.createNoteInContext(p.journal.context.get());
    p.creator.recordText()->setPlainText(QStringLiteral(" . "));
    p.creator.createNewNoteEntry();
    ASSERT_EQ(p.entries().size(), 2);
    bool stamped = false;
    for (int i = 0; i < 2; ++i)
        stamped |= p.value(i, "win_name").toString().startsWith(QStringLiteral("Text "));
    EXPECT_TRUE(stamped);
}

TEST(JournalEntryCreator, AFailedNoteWriteAlertsAndKeepsTheText)
{
    Panel p;
    ASSERT_TRUE(writeFile(p.journal.support() + QStringLiteral("/Notes"))); // a file where the folder goes
    p.creator.createNoteInContext(p.journal.context.get());
    p.creator.recordText()->setPlainText(QStringLiteral("Keep this text."));
    p.creator.createNewNoteEntry();
    EXPECT_TRUE(p.entries().isEmpty());
    EXPECT_EQ(p.dialogs->requests().size(), 1);
    EXPECT_EQ(p.creator.recordText()->toPlainText(), QStringLiteral("Keep this text."));
    EXPECT_TRUE(p.creator.window()->isVisible());
}

TEST(JournalEntryCreator, DatesFromTheChosenFileAndRelativeTimes)
{
    Panel p;
    p.creator.createEntryInContext(p.journal.context.get());
    const QString file = p.journal.path(QStringLiteral("report.txt"));
    ASSERT_TRUE(writeFile(file));
    p.creator.takeChosenFile(file);
    EXPECT_EQ(p.creator.recordPath()->text(), file);
    EXPECT_FALSE(p.creator.recordPathTitle()->text().isEmpty());
    const QDateTime m = p.creator.filemdate();
    ASSERT_TRUE(m.isValid());
    p.creator.updateTimeFromFile(20);
    EXPECT_EQ(p.creator.recordFromDate()->dateTime().toSecsSinceEpoch(), m.toSecsSinceEpoch());
    const QDateTime to = p.creator.recordToDate()->dateTime();
    p.creator.updateTimeFromFile(99);
    EXPECT_EQ(p.creator.recordToDate()->dateTime(), to);
    p.creator.updateTimeFromFile(11);
    EXPECT_EQ(p.creator.recordToDate()->dateTime().toSecsSinceEpoch(), p.creator.filecdate().toSecsSinceEpoch());

    const QDateTime from(QDate(2024, 5, 1), QTime(9, 0));
    p.creator.recordFromDate()->setDateTime(from);
    p.creator.relativeTime()->setText(QStringLiteral("90"));
    p.creator.updateRelativeTime();
    EXPECT_EQ(p.creator.recordToDate()->dateTime(), from.addSecs(90 * 60));
    EXPECT_TRUE(p.creator.relativeTime()->text().isEmpty());
    p.creator.updateRelativeTime(); // empty: the to-date becomes the from-date
    EXPECT_EQ(p.creator.recordToDate()->dateTime(), from);
}

TEST(JournalEntryCreator, ACaptureFillsThePanelAndRefusesASecondOne)
{
    Panel p;
    auto runner = std::make_unique<platform::FakeScreenCaptureRunner>();
    platform::FakeScreenCaptureRunner* fake = runner.get();
    p.creator.setScreenCaptureRunner(std::move(runner));
    QSignalSpy done(&p.creator, &JournalEntryCreator::captureFinished);
    p.creator.createScreenshotInContext(p.journal.context.get());
    EXPECT_TRUE(p.creator.capturing());
    TestJournal other;
    p.creator.createEntryInContext(other.context.get()); // refused while capturing
    EXPECT_EQ(p.creator.managedObjectContext(), p.journal.context.get());
    ASSERT_TRUE(done.wait(3000));
    ASSERT_EQ(fake->captured.size(), 1);
    EXPECT_TRUE(fake->captured.first().startsWith(p.journal.support() + QStringLiteral("/Scraps/ScreenShot")));
    EXPECT_EQ(p.creator.tabView()->currentIndex(), 2);
    EXPECT_TRUE(p.creator.window()->isVisible());
    EXPECT_EQ(p.creator.recordPath()->text(), QUrl::fromLocalFile(fake->captured.first()).toString());
    p.creator.createNewScreenshotEntry();
    ASSERT_EQ(p.entries().size(), 1);
    EXPECT_EQ(p.value(0, "type").toInt(), 20);
}

TEST(JournalEntryCreator, ScreenMoviesRecordAnAreaUntilStopped)
{
    Panel p;
    auto recorder = std::make_unique<platform::FakeScreenRecorder>();
    platform::FakeScreenRecorder* fake = recorder.get();
    p.creator.setScreenRecorder(std::move(recorder));
    p.creator.setAreaPicker([](QRect* area, QString*) {
        *area = QRect(10, 20, 301, 201);
        return true;
    });
    QSignalSpy done(&p.creator, &JournalEntryCreator::captureFinished);
    QSignalSpy recording(&p.creator, &JournalEntryCreator::movieRecordingChanged);
    p.creator.createMovieInContext(p.journal.context.get());
    QTRY_VERIFY(fake->isRecording());
    EXPECT_EQ(fake->area, QRect(10, 20, 301, 201));
    EXPECT_TRUE(fake->file.startsWith(p.journal.support() + QStringLiteral("/Scraps/ScreenRecording")));
    EXPECT_TRUE(fake->file.endsWith(QStringLiteral(".mov")));
    ASSERT_NE(p.creator.stopWindow(), nullptr);
    EXPECT_TRUE(p.creator.stopWindow()->isVisible());
    EXPECT_TRUE(p.creator.capturing());
    p.creator.stopRecordingMovie();
    EXPECT_FALSE(p.creator.capturing());
    EXPECT_EQ(done.size(), 1);
    ASSERT_EQ(recording.size(), 2);
    EXPECT_TRUE(recording.at(0).at(0).toBool());
    EXPECT_FALSE(recording.at(1).at(0).toBool());
    EXPECT_EQ(p.creator.recordPath()->text(), QUrl::fromLocalFile(fake->file).toString());
    EXPECT_EQ(p.creator.tabView()->currentIndex(), 2);

    // A recording that fails alerts with the reason and makes no entry; so does a missing ffmpeg.
    p.creator.createEntryInContext(p.journal.context.get());
    p.creator.recordPathTitle()->setText(QStringLiteral("kept"));
    p.creator.window()->hide();
    fake->failStop = true;
    p.creator.takeMovie();
    QTRY_VERIFY(fake->isRecording());
    p.creator.stopRecordingMovie();
    ASSERT_EQ(p.dialogs->requests().size(), 1);
    EXPECT_EQ(p.dialogs->requests().last().informativeText, QStringLiteral("x11grab: cannot open display"));
    fake->failStart = true;
    p.creator.takeMovie();
    QTRY_COMPARE(p.dialogs->requests().size(), 2);
    EXPECT_EQ(p.dialogs->requests().last().informativeText,
              QStringLiteral("Screen movies need the program ffmpeg (apt install ffmpeg)."));
    EXPECT_FALSE(p.creator.capturing());
    EXPECT_TRUE(p.entries().isEmpty());
}

TEST(JournalEntryCreator, ffmpegArgumentsForTheArea)
{
    EXPECT_EQ(platform::ScreenRecorder::argumentsFor(QRect(10, 20, 301, 201), QStringLiteral(":5"), QStringLiteral("/s/m.mov")),
              QStringList({QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                           QStringLiteral("-f"), QStringLiteral("x11grab"), QStringLiteral("-framerate"),
                           QStringLiteral("15"), QStringLiteral("-video_size"), QStringLiteral("300x200"),
                           QStringLiteral("-i"), QStringLiteral(":5+10,20"), QStringLiteral("-c:v"),
                           QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                           QStringLiteral("-f"), QStringLiteral("mov"), QStringLiteral("/s/m.mov")}));
}
