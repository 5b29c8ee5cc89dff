#include "Tessivar/journal/JournalRecovery.h"

#include "Tessivar/journal/JournalDocumentStore.h"
#include "Tessivar/journal/JournalFolder.h"
#include "platform/documents/DocumentController.h"
#include "platform/notifications/DesktopNotifications.h"
#include "platform/notifications/FakeDesktopNotificationEngine.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/ObjectContext.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tessivar;

namespace {

class JournalRecoveryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test is its own process: the notifications are made on the fake engine here.
        qputenv("TESSIVAR_NOTIFICATIONS", "fake");
        ASSERT_TRUE(folder.isValid());
        JournalDocumentStore::registerDocumentType(controller);
    }
    void TearDown() override
    {
        qDeleteAll(controller.documents());
        recovery.reset();
    }

    void startRecovery()
    {
        recovery = std::make_unique<JournalRecovery>(controller);
        recovery->setDelays(50, 600);
    }
    QString newJournal(const char* name)
    {
        QString why;
        const QString store = createJournalAt(folder.filePath(QString::fromUtf8(name)), &why);
        EXPECT_FALSE(store.isEmpty()) << why.toStdString();
        return store;
    }
    JournalDocumentStore* open(const QString& store)
    {
        QString why;
        auto* journal = qobject_cast<JournalDocumentStore*>(
            controller.openDocumentWithContentsOfURLDisplay(QUrl::fromLocalFile(store), false, &why));
        EXPECT_NE(journal, nullptr) << why.toStdString();
        return journal;
    }
    static void addEntry(JournalDocumentStore* journal, const QString& title)
    {
        platform::ManagedObject* entry = journal->managedObjectContext()->insertNewObject(QStringLiteral("JournalEntry"));
        entry->setValueForKey(QStringLiteral("win_name"), title);
    }
    static QStringList titles(JournalDocumentStore* journal)
    {
        QStringList out;
        const QList<platform::ManagedObject*> entries =
            journal->managedObjectContext()->fetch(QStringLiteral("JournalEntry"), QStringLiteral("TRUEPREDICATE")).value();
        for (platform::ManagedObject* o : entries)
            out << o->valueForKey(QStringLiteral("win_name")).toString();
        out.sort();
        return out;
    }
    QString copyOf(JournalDocumentStore* journal) const
    {
        return JournalRecovery::copiesFolder() + u'/' + journal->journalID() + QStringLiteral(".tessivar");
    }
    // The program is killed: the journals go without the end they would get, their copies stay.
    void crash(const QList<JournalDocumentStore*>& journals)
    {
        for (JournalDocumentStore* journal : journals)
            ASSERT_TRUE(recovery->keepCopyOf(journal));
        qDeleteAll(journals);
        recovery.reset();
    }

    QTemporaryDir folder;
    platform::DocumentController controller;
    std::unique_ptr<JournalRecovery> recovery;
};

} // namespace

TEST_F(JournalRecoveryTest, CopiesFollowTheUnsavedChangesAndGoWhenTheJournalIsSavedOrClosed)
{
    startRecovery();
    JournalDocumentStore* journal = open(newJournal("Desk"));
    ASSERT_NE(journal, nullptr);
    QSignalSpy written(recovery.get(), &JournalRecovery::copyWritten);
    const QString copy = copyOf(journal);

    // A new entry is copied within moments.
    QElapsedTimer clock;
    clock.start();
    addEntry(journal, QStringLiteral("first"));
    ASSERT_TRUE(written.wait(5000));
    EXPECT_EQ(written.takeFirst().value(0).toString(), copy);
    EXPECT_TRUE(QFileInfo::exists(copy));

    // Other changes wait for the interval between two copies.
    journal->journalConfig()->setValueForKey(QStringLiteral("comments"), QStringLiteral("changed"));
    clock.restart();
    ASSERT_TRUE(written.wait(5000));
    EXPECT_GE(clock.elapsed(), 400);

    QString why;
    ASSERT_TRUE(journal->saveToURLOfTypeForSaveOperation(journal->fileURL(), journal->fileType(),
                                                         platform::Document::SaveOperation::Save, &why))
        << why.toStdString();
    EXPECT_FALSE(QFileInfo::exists(copy)) << "a saved journal needs no copy";
    QTest::qWait(700);
    EXPECT_FALSE(QFileInfo::exists(copy)) << "and none comes back while nothing changes";

    // Closed without saving, by the user's choice: the copy goes with the journal.
    addEntry(journal, QStringLiteral("second"));
    ASSERT_TRUE(written.wait(5000));
    ASSERT_TRUE(QFileInfo::exists(copy));
    delete journal;
    EXPECT_FALSE(QFileInfo::exists(copy));
}

TEST_F(JournalRecoveryTest, LeftCopiesComeBackAtTheNextStart)
{
    auto& notifications = *qobject_cast<platform::FakeDesktopNotificationEngine*>(
        platform::DesktopNotifications::instance().engine());
    startRecovery();
    const QString newer = newJournal("Newer");
    const QString older = newJournal("Older");
    const QString gone = newJournal("Gone");
    JournalDocumentStore* a = open(newer);
    JournalDocumentStore* b = open(older);
    JournalDocumentStore* c = open(gone);
    QString why;
    auto* untitled = qobject_cast<JournalDocumentStore*>(controller.openUntitledDocumentAndDisplay(false, &why));
    auto* empty = qobject_cast<JournalDocumentStore*>(controller.openUntitledDocumentAndDisplay(false, &why));
    ASSERT_TRUE(a && b && c && untitled && empty);
    for (JournalDocumentStore* j : {a, b, c, untitled})
        addEntry(j, j->displayName() + QStringLiteral(" entry"));
    (void)empty->journalID();
    const QString olderCopy = copyOf(b), emptyCopy = copyOf(empty);
    crash({a, b, c, untitled, empty});
    // The older journal was saved after its copy was made; the gone one was deleted.
    {
        QFile f(olderCopy);
        ASSERT_TRUE(f.exists() && f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(QDir(QFileInfo(gone).absolutePath()).removeRecursively());

    startRecovery();
    recovery->recoverLeftCopies();
    QCoreApplication::processEvents();

    auto openJournal = [&](const QString& store) {
        return qobject_cast<JournalDocumentStore*>(controller.documentForURL(QUrl::fromLocalFile(store)));
    };
    JournalDocumentStore* reopened = openJournal(newer);
    ASSERT_NE(reopened, nullptr) << "the journal left with unsaved changes opens by itself";
    EXPECT_TRUE(reopened->isDocumentEdited());
    EXPECT_EQ(titles(reopened), QStringList{QStringLiteral("Newer entry")});
    EXPECT_EQ(openJournal(older), nullptr);
    EXPECT_FALSE(QFileInfo::exists(olderCopy)) << "an out-of-date copy is dropped";

    const QStringList recovered =
        QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tessivar/Recovered")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_EQ(recovered.size(), 2) << "the gone journal's and the untitled one's, not the empty one's";
    QStringList recoveredTitles;
    for (platform::Document* d : controller.documents()) {
        auto* j = qobject_cast<JournalDocumentStore*>(d);
        if (j && j != reopened) {
            EXPECT_FALSE(j->isDocumentEdited());
            EXPECT_TRUE(recovered.contains(QFileInfo(QFileInfo(j->fileURL().toLocalFile()).absolutePath()).fileName()));
            recoveredTitles << titles(j);
        }
    }
    recoveredTitles.sort();
    EXPECT_EQ(recoveredTitles, (QStringList{QStringLiteral("Gone entry"), QStringLiteral("Untitled entry")}));
    EXPECT_FALSE(QFileInfo::exists(emptyCopy));
    ASSERT_EQ(notifications.shown().size(), 2);
    for (const platform::DesktopNotification& n : notifications.shown())
        EXPECT_TRUE(n.body.contains(QStringLiteral("/Tessivar/Recovered/"))) << n.body.toStdString();
    const QStringList left = QDir(JournalRecovery::copiesFolder()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, QStringList{QFileInfo(copyOf(reopened)).fileName()}) << "only the reopened journal's copy is left";
}
