#include "Tessivar/journal/StoreJournals.h"

#include "Tessivar/journal/AppDelegate.h"
#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/documents/DocumentController.h"
#include "platform/ipc/ApplicationService.h"

#include "platform/ipc/IpcTestSupport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

// The real document controller and journal store behind the delegate.
TEST(StoreJournals, StartUpReopensTheMostRecentJournalAndQuitRemembersIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QString why;
    const QString older = createJournalAt(folder.filePath(QStringLiteral("Older")), &why);
    const QString recent = createJournalAt(folder.filePath(QStringLiteral("Recent")), &why);
    ASSERT_FALSE(recent.isEmpty()) << why.toStdString();

    platform::DocumentController controller;
    controller.noteNewRecentDocumentURL(QUrl::fromLocalFile(older));
    controller.noteNewRecentDocumentURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("view.tessiview"))));
    controller.noteNewRecentDocumentURL(QUrl::fromLocalFile(recent));
    StoreJournals documents(controller);
    platform::ipc::ApplicationService service(tessivar::test::uniqueServiceName());
    AppDelegate delegate(service, &documents);
    documents.setDelegate(&delegate);

    delegate.applicationDidFinishLaunching();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(documents.openJournals().size(), 1) << "the most recent journal, no untitled one";
    JournalHandle* journal = documents.openJournals().constFirst();
    EXPECT_EQ(journal->fileURL(), QUrl::fromLocalFile(recent));
    EXPECT_EQ(delegate.activeJournal(), journal) << "a new journal is active when none is";
    EXPECT_EQ(JournalDocumentHost::instance().activeJournal(), journal->journalObject());

    // The store asks its host, and the delegate answers.
    JournalDocumentHost::instance().setCurrentJournal(qobject_cast<JournalDocumentStore*>(journal->journalObject()));
    EXPECT_EQ(delegate.currentJournal(), journal);
    EXPECT_EQ(delegate.statusImageName(), QStringLiteral("recording"));
    EXPECT_TRUE(qobject_cast<JournalDocumentStore*>(journal->journalObject())->autoRecording());

    delegate.applicationWillTerminate();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("active_journal")),
              QUrl::fromLocalFile(recent).toString());
}

} // namespace
