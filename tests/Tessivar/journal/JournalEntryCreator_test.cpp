#include "Tessivar/journal/JournalEntryCreator.h"

#include "JournalTesting.h"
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
    QList<platform::ManagedObject*> entries() const
    {
        platform::FetchRequest request;
        request.entityName = QStringLiteral("JournalEntry");
        return journal.context->executeFetchRequest(request).value_or(QList<platform::ManagedObject*>());
    }
    QVariant value(int index, const char* key) const
    {
        return entries().value(index)->valueForKey(QLatin1String(key));
    }
};

} // namespace

TEST(JournalEntryCreator, LinkEntriesNeedATitleAndAPath)
{
    Panel p;
    p.creator.createEntryInContext(p.journal.context.get());
    EXPECT_EQ(p.creator.tabView()->currentIndex(), 0);
    EXPECT_TRUE(p.creator.window()->isVisible());
    QTest::keyClicks(p.creator.recordPath(), QStringLiteral("/home/u/plan.txt"));
    p.creator.createNewLinkEntry();
    EXPECT_TRUE(p.entries().isEmpty()); // no title

    QTest::keyClicks(p.creator.recordPathTitle(), QStringLiteral("  Plan "));
    p.creator.recordStare()->setValue(5);
    p.creator.recordFlagBox()->setChecked(true);
    const QDateTime from = QDateTime(QDate(2024, 5, 1), QTime(9, 0));
    p.creator.recordFromDate()->setDateTime(from);
    p.creator.recordToDate()->setDateTime(from.addSecs(600));
    QTest::keyClicks(p.creator.recordComments(), QStringLiteral("for Monday"));
    p.creator.createNewLinkEntry();
    ASSERT_EQ(p.entries().size(), 1);
    EXPECT_EQ(p.value(0, "url_path").toString(), QStringLiteral("file://localhost/home/u/plan.txt"));
    EXPECT_EQ(p.value(0, "type").toInt(), 0);
    EXPECT_EQ(p.value(0, "stare_count").toInt(), 5);
    EXPECT_TRUE(p.value(0, "is_flagged").toBool());
    EXPECT_EQ(p.value(0, "start_date").toDateTime(), from);
    EXPECT_EQ(p.value(0, "end_date").toDateTime(), from.addSecs(600));
    EXPECT_EQ(p.value(0, "comments").toString(), QStringLiteral("for Monday"));
    EXPECT_FALSE(p.creator.window()->isVisible());
    EXPECT_EQ(p.creator.managedObjectContext(), nullptr);

    // A web address stays a web URL; a screenshot entry is made by hand.
    p.creator.createEntryInContext(p.journal.context.get());
    EXPECT_TRUE(p.creator.recordPathTitle()->text().isEmpty()); // cleared
    EXPECT_EQ(p.creator.recordStare()->value(), 2);
    p.creator.recordPathTitle()->setText(QStringLiteral("Site"));
    p.creator.recordPath()->setText(QStringLiteral("https://example.org/page"));
    p.creator.createNewScreenshotEntry();
    ASSERT_EQ(p.entries().size(), 2);
    const int web = p.value(0, "type").toInt() == 20 ? 0 : 1;
    EXPECT_EQ(p.value(web, "url_path").toString(), QStringLiteral("https://example.org/page"));
    EXPECT_EQ(p.value(web, "type").toInt(), 20);
    EXPECT_TRUE(p.value(web, "comments").toString().isEmpty());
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
